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

// Labels of fonts differing in height only.
TLabelFont FontOf(int height) {
  platform::GdiFont font;
  font.height = height;
  return TLabelFont(font);
}

TKeptLabel& Keep(TShapedLabelCache& cache, const TLabelFont& font, TLabelSpelling spelling, const std::string& value,
                 const std::string& text) {
  return cache.FindOrKeep(font, spelling, value) = LabelOf(text);
}

// The text of the label kept for the value; empty when the cache had none
// (it keeps one not yet spelt then, as for any drawing).
QString Had(TShapedLabelCache& cache, const TLabelFont& font, TLabelSpelling spelling, const std::string& value) {
  const TKeptLabel& kept = cache.FindOrKeep(font, spelling, value);
  return kept.lines.empty() ? QString() : kept.lines[0].text;
}

TEST(ShapedLabelCache, FindsLabelsByFontRulesAndValue) {
  TShapedLabelCache cache;
  platform::GdiFont font;
  const TLabelFont plain(font);
  platform::GdiFont coloured = font;
  coloured.color = 0x0000FF;
  coloured.angle = 900;
  EXPECT_EQ(TLabelFont(coloured), plain);  // colour and angle do not change the shapes
  platform::GdiFont bold = font, taller = font, other = font;
  bold.style = platform::fsBold;
  taller.height = font.height - 1;
  other.name = QStringLiteral("Liberation Serif");
  for (const platform::GdiFont& changed : {bold, taller, other}) EXPECT_FALSE(TLabelFont(changed) == plain);

  Keep(cache, plain, {}, "town", "town");
  Keep(cache, plain, {.capitals = true}, "town", "TOWN");
  Keep(cache, TLabelFont(bold), {}, "town", "town in bold");
  EXPECT_EQ(Had(cache, plain, {}, "town"), "town");
  EXPECT_EQ(Had(cache, TLabelFont(coloured), {.capitals = true}, "town"), "TOWN");
  EXPECT_EQ(Had(cache, TLabelFont(bold), {}, "town"), "town in bold");
  EXPECT_EQ(Had(cache, plain, {.multiLine = true}, "town"), QString());
  EXPECT_EQ(Had(cache, plain, {}, "towns"), QString());
  EXPECT_EQ(Had(cache, TLabelFont(taller), {}, "town"), QString());
}

TEST(ShapedLabelCache, KeepsWithinItsBoundLettingTheLeastRecentlyUsedGo) {
  const size_t one = ReckonedLabelBytes("aaaa", false);
  const TLabelFont font = FontOf(-12);
  TShapedLabelCache cache(3 * one);
  for (const char* value : {"aaaa", "bbbb", "cccc"}) Keep(cache, font, {}, value, value);
  ASSERT_EQ(Had(cache, font, {}, "aaaa"), "aaaa");  // now used more recently than bbbb
  Keep(cache, font, {}, "dddd", "dddd");
  for (const char* kept : {"aaaa", "cccc", "dddd"}) EXPECT_EQ(Had(cache, font, {}, kept), kept);
  EXPECT_EQ(Had(cache, font, {}, "bbbb"), QString());

  EXPECT_TRUE(cache.Clear());
  EXPECT_EQ(Had(cache, font, {}, "dddd"), QString());
}

// However many names a map has, the cache holds no more than its bound: the
// last names kept, each found, and none of the earlier ones.
TEST(ShapedLabelCache, HoldsTheMostRecentNamesOfAnyNumber) {
  const auto name = [](int i) {
    std::string digits = std::to_string(i);
    return "name " + std::string(6 - digits.size(), '0') + digits;
  };
  const TLabelFont fonts[] = {FontOf(-12), FontOf(-13)};
  constexpr int kHeld = 1000, kNames = 30000;
  TShapedLabelCache cache(kHeld * ReckonedLabelBytes(name(0), false));
  for (int i = 0; i < kNames; ++i) Keep(cache, fonts[i % 2], {}, name(i), name(i));
  for (int i = kNames - kHeld; i < kNames; ++i)
    ASSERT_EQ(Had(cache, fonts[i % 2], {}, name(i)), QString::fromStdString(name(i))) << name(i);
  for (int i = kNames - kHeld - 1; i >= 0; i -= 97) ASSERT_EQ(Had(cache, fonts[i % 2], {}, name(i)), QString()) << name(i);
}

// Labels found and kept in any order go in the order of their last use, as a
// plain list moved to the front on each use lets them go.
TEST(ShapedLabelCache, LetsLabelsGoInTheOrderOfTheirLastUse) {
  constexpr size_t kHeld = 50;
  const TLabelFont font = FontOf(-12);
  TShapedLabelCache cache(kHeld * ReckonedLabelBytes("name 000", false));
  std::list<std::string> byUse;  // the most recently used first
  std::mt19937 random(7);
  for (int step = 0; step < 20000; ++step) {
    const int i = static_cast<int>(random() % 200);
    const std::string value = "name " + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i);
    const auto known = std::find(byUse.begin(), byUse.end(), value);
    TKeptLabel& found = cache.FindOrKeep(font, {}, value);
    ASSERT_EQ(!found.lines.empty(), known != byUse.end()) << value << " at step " << step;
    if (known != byUse.end()) {
      byUse.splice(byUse.begin(), byUse, known);
      continue;
    }
    found = LabelOf(value);
    byUse.push_front(value);
    if (byUse.size() > kHeld) byUse.pop_back();
  }
}

// A drawing holds the labels it found or kept by address: they stay, and stay
// where they are, until it ends, however far past its bound the cache goes;
// the cache is not cleared under it.
TEST(ShapedLabelCache, LabelsOfADrawingGoingOnStayUntilItEnds) {
  const TLabelFont font = FontOf(-12), other = FontOf(-14);
  TShapedLabelCache cache(2 * ReckonedLabelBytes("aaaa", false));
  Keep(cache, font, {}, "kept", "kept");
  {
    TShapedLabelCache::TDrawing drawing(cache);
    TKeptLabel& first = Keep(cache, font, {}, "aaaa", "aaaa");
    for (const char* value : {"bbbb", "cccc", "dddd"}) Keep(cache, font, {}, value, value);
    for (int i = 0; i < 1000; ++i) Keep(cache, other, {}, std::to_string(i), std::to_string(i));
    EXPECT_FALSE(cache.Clear());
    EXPECT_EQ(&cache.FindOrKeep(font, {}, "aaaa"), &first);
    EXPECT_EQ(first.lines[0].text, "aaaa");
    EXPECT_EQ(Had(cache, font, {}, "bbbb"), "bbbb");
    EXPECT_EQ(Had(cache, other, {}, "0"), "0");
  }
  // Trimmed when it ended, the least recently used first: of those kept
  // before it, too.
  EXPECT_EQ(Had(cache, other, {}, "0"), "0");
  EXPECT_EQ(Had(cache, font, {}, "bbbb"), "bbbb");
  for (const char* gone : {"kept", "aaaa", "cccc"}) EXPECT_EQ(Had(cache, font, {}, gone), QString()) << gone;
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
    EXPECT_EQ(Had(ThreadLabelCache(), TLabelFont(font), {}, "Worker town"), "Worker town");
  }).join();
  EXPECT_NE(worker, windowThread);
  EXPECT_GT(width, 0);
  EXPECT_EQ(Had(ThreadLabelCache(), TLabelFont(font), {}, "Worker town"), QString());
}

}  // namespace
}  // namespace polvex
