// The label cache: found by font, rules and value, bounded in bytes, the least
// recently used labels going first, one cache per thread.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "kernel/model/drawing/label_texts.h"
#include "kernel/model/drawing/shaped_label_cache.h"
#include "kernel/model/drawing/text_draw.h"

namespace polvex {
namespace {

std::shared_ptr<TKeptLabel> LabelOf(const char* text) {
  auto label = std::make_shared<TKeptLabel>();
  label->lines.push_back({QString::fromLatin1(text), std::nullopt});
  return label;
}

TEST(ShapedLabelCache, FindsLabelsByFontRulesAndValue) {
  TShapedLabelCache cache;
  platform::GdiFont font;
  const uint32_t plain = cache.FontNumber(font);
  platform::GdiFont coloured = font;
  coloured.color = 0x0000FF;
  coloured.angle = 900;
  EXPECT_EQ(cache.FontNumber(coloured), plain);  // colour and angle do not change the shapes
  platform::GdiFont bold = font, taller = font, other = font;
  bold.style = platform::fsBold;
  taller.height = font.height - 1;
  other.name = QStringLiteral("Liberation Serif");
  for (const platform::GdiFont& changed : {bold, taller, other}) EXPECT_NE(cache.FontNumber(changed), plain);

  cache.Keep(plain, {}, "town", LabelOf("town"));
  cache.Keep(plain, {.capitals = true}, "town", LabelOf("TOWN"));
  cache.Keep(cache.FontNumber(bold), {}, "town", LabelOf("town in bold"));
  EXPECT_EQ(cache.Find(plain, {}, "town")->lines[0].text, "town");
  EXPECT_EQ(cache.Find(plain, {.capitals = true}, "town")->lines[0].text, "TOWN");
  EXPECT_EQ(cache.Find(cache.FontNumber(bold), {}, "town")->lines[0].text, "town in bold");
  EXPECT_EQ(cache.Find(plain, {.multiLine = true}, "town"), nullptr);
  EXPECT_EQ(cache.Find(plain, {}, "towns"), nullptr);
  EXPECT_EQ(cache.Count(), 3u);
}

TEST(ShapedLabelCache, KeepsWithinItsBoundLettingTheLeastRecentlyUsedGo) {
  TShapedLabelCache probe;
  probe.Keep(0, {}, "aaaa", LabelOf("aaaa"));
  const size_t one = probe.Bytes();
  ASSERT_GT(one, 0u);

  TShapedLabelCache cache(3 * one);
  cache.Keep(0, {}, "aaaa", LabelOf("aaaa"));
  std::shared_ptr<TKeptLabel> held = LabelOf("bbbb");
  cache.Keep(0, {}, "bbbb", held);
  cache.Keep(0, {}, "cccc", LabelOf("cccc"));
  ASSERT_NE(cache.Find(0, {}, "aaaa"), nullptr);  // now used more recently than bbbb
  cache.Keep(0, {}, "dddd", LabelOf("dddd"));
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_LE(cache.Bytes(), 3 * one);
  EXPECT_EQ(cache.Find(0, {}, "bbbb"), nullptr);
  for (const char* kept : {"aaaa", "cccc", "dddd"}) EXPECT_NE(cache.Find(0, {}, kept), nullptr) << kept;
  EXPECT_EQ(held->lines[0].text, "bbbb");  // a label in use stays whole when it goes

  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

// However many names a map has, the cache holds no more than its bound: the
// last names kept, each found, and none of the earlier ones.
TEST(ShapedLabelCache, HoldsTheMostRecentNamesOfAnyNumber) {
  const auto name = [](int i) {
    std::string digits = std::to_string(i);
    return "name " + std::string(6 - digits.size(), '0') + digits;
  };
  TShapedLabelCache probe;
  probe.Keep(0, {}, name(0), LabelOf(name(0).c_str()));
  constexpr int kHeld = 1000, kNames = 30000;
  TShapedLabelCache cache(kHeld * probe.Bytes());
  for (int i = 0; i < kNames; ++i) cache.Keep(i % 2, {}, name(i), LabelOf(name(i).c_str()));
  EXPECT_EQ(cache.Count(), static_cast<size_t>(kHeld));
  EXPECT_LE(cache.Bytes(), kHeld * probe.Bytes());
  for (int i = 0; i < kNames; ++i) {
    const std::shared_ptr<TKeptLabel> found = cache.Find(i % 2, {}, name(i));
    ASSERT_EQ(found != nullptr, i >= kNames - kHeld) << name(i);
    if (found) {
      EXPECT_EQ(found->lines[0].text, QString::fromStdString(name(i)));
    }
  }
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

// Glyphs belong to the fonts of the thread that shaped them: a thread drawing
// labels has a cache of its own, and its labels go with it when it ends.
TEST(ShapedLabelCache, EachThreadHasItsOwn) {
  platform::GdiFont font;
  font.height = PointsToFontHeight(9);
  TShapedLabelCache* windowThread = &ThreadLabelCache();
  TShapedLabelCache* worker = nullptr;
  int width = 0;
  std::thread([&] {
    worker = &ThreadLabelCache();
    TLabelTexts texts(font, {.writesPerLabel = 2}, ThreadLabelCache());
    TLabelText& label = texts[texts.Find("Worker town").value()];
    label.objects = 1;
    width = texts.Width(label);
    texts.PrepareWriting(label);
    EXPECT_TRUE(label.Line(0).shaped.has_value());
    EXPECT_EQ(ThreadLabelCache().Count(), 1u);
  }).join();
  EXPECT_NE(worker, windowThread);
  EXPECT_GT(width, 0);
  EXPECT_EQ(ThreadLabelCache().Find(ThreadLabelCache().FontNumber(font), {}, "Worker town"), nullptr);
}

}  // namespace
}  // namespace polvex
