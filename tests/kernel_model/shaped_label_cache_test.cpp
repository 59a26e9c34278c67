// The label cache: found by font, rules and value, bounded in bytes, the least
// recently used labels going first, one cache per thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <random>
#include <string>
#include <thread>

#include "kernel/model/drawing/label_texts.h"
#include "kernel/model/drawing/shaped_label_cache.h"
#include "kernel/model/drawing/text_draw.h"

namespace polvex {
namespace {

TKeptLabel LabelOf(const std::string& text) {
  TKeptLabel label;
  label.lines.push_back({QString::fromStdString(text), std::nullopt});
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
  cache.Keep(0, {}, "bbbb", LabelOf("bbbb"));
  cache.Keep(0, {}, "cccc", LabelOf("cccc"));
  ASSERT_NE(cache.Find(0, {}, "aaaa"), nullptr);  // now used more recently than bbbb
  cache.Keep(0, {}, "dddd", LabelOf("dddd"));
  EXPECT_EQ(cache.Count(), 3u);
  EXPECT_LE(cache.Bytes(), 3 * one);
  EXPECT_EQ(cache.Find(0, {}, "bbbb"), nullptr);
  for (const char* kept : {"aaaa", "cccc", "dddd"}) EXPECT_NE(cache.Find(0, {}, kept), nullptr) << kept;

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
  probe.Keep(0, {}, name(0), LabelOf(name(0)));
  constexpr int kHeld = 1000, kNames = 30000;
  TShapedLabelCache cache(kHeld * probe.Bytes());
  for (int i = 0; i < kNames; ++i) cache.Keep(i % 2, {}, name(i), LabelOf(name(i)));
  EXPECT_EQ(cache.Count(), static_cast<size_t>(kHeld));
  EXPECT_LE(cache.Bytes(), kHeld * probe.Bytes());
  for (int i = 0; i < kNames; ++i) {
    const TKeptLabel* found = cache.Find(i % 2, {}, name(i));
    ASSERT_EQ(found != nullptr, i >= kNames - kHeld) << name(i);
    if (found) {
      EXPECT_EQ(found->lines[0].text, QString::fromStdString(name(i)));
    }
  }
  cache.Clear();
  EXPECT_EQ(cache.Count(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
}

// Labels found and kept in any order go in the order of their last use, as a
// plain list moved to the front on each use lets them go.
TEST(ShapedLabelCache, LetsLabelsGoInTheOrderOfTheirLastUse) {
  TShapedLabelCache probe;
  probe.Keep(0, {}, "name 000", LabelOf("name 000"));
  constexpr size_t kHeld = 50;
  TShapedLabelCache cache(kHeld * probe.Bytes());
  std::list<std::string> byUse;  // the most recently used first
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    const int i = static_cast<int>(random() % 200);
    const std::string value = "name " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
    const auto known = std::find(byUse.begin(), byUse.end(), value);
    TKeptLabel* found = cache.Find(0, {}, value);
    ASSERT_EQ(found != nullptr, known != byUse.end()) << value << " at step " << step;
    if (known != byUse.end()) {
      byUse.splice(byUse.begin(), byUse, known);
      continue;
    }
    cache.Keep(0, {}, value, LabelOf(value));
    byUse.push_front(value);
    if (byUse.size() > kHeld) byUse.pop_back();
    ASSERT_EQ(cache.Count(), byUse.size());
  }
}

// A drawing holds the labels it found or kept by address: they stay, and stay
// where they are, until it ends, however far past its bound the cache goes.
TEST(ShapedLabelCache, LabelsOfADrawingGoingOnStayUntilItEnds) {
  TShapedLabelCache probe;
  probe.Keep(0, {}, "aaaa", LabelOf("aaaa"));
  TShapedLabelCache cache(2 * probe.Bytes());
  cache.Keep(0, {}, "kept", LabelOf("kept"));
  {
    TShapedLabelCache::Drawing drawing(cache);
    TKeptLabel& first = cache.Keep(0, {}, "aaaa", LabelOf("aaaa"));
    for (const char* value : {"bbbb", "cccc", "dddd"}) cache.Keep(0, {}, value, LabelOf(value));
    EXPECT_EQ(cache.Find(0, {}, "kept"), nullptr);  // kept before the drawing: it may go
    EXPECT_EQ(cache.Count(), 4u);
    for (int i = 0; i < 1000; ++i) cache.Keep(1, {}, std::to_string(i), LabelOf(std::to_string(i)));
    EXPECT_EQ(cache.Find(0, {}, "aaaa"), &first);
    EXPECT_EQ(first.lines[0].text, "aaaa");
    EXPECT_EQ(cache.Count(), 1004u);
  }
  // Trimmed when it ended, the least recently used first.
  EXPECT_EQ(cache.Count(), 2u);
  EXPECT_NE(cache.Find(0, {}, "aaaa"), nullptr);
  EXPECT_NE(cache.Find(1, {}, "999"), nullptr);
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
