// The tile script object of a map source: compiling with the usable flag,
// the tile variables, the corner values of the grid, the clock scripts read
// and the failure paths.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/cp1251.h"
#include "webmap/script/script_errors.h"
#include "webmap/script/script_support.h"

namespace {

using pv::TScriptMapEntry;
using pv::TScriptSupport;

constexpr const char* kPathScript =
    "begin ResultURL := GetURLBase + IntToStr(GetZ) + '/' + IntToStr(GetX) + '/' + IntToStr(GetY); end.";

TScriptMapEntry EntryWith(const std::string& script) {
  TScriptMapEntry entry;
  entry.scriptText = script;
  entry.urlBase = "http://tiles.example/t/";
  entry.requestHead = "Referer: http://example/";
  entry.version = "7";
  return entry;
}

TEST(ScriptSupport, CoarsestTileGivesBaseOneZeroZero) {
  TScriptSupport support;
  TScriptMapEntry entry = EntryWith(kPathScript);
  support.Compile(entry);
  EXPECT_TRUE(entry.scriptUsable);
  EXPECT_EQ(support.GetTileURL(0, 0, 0), "http://tiles.example/t/1/0/0");
  EXPECT_EQ(support.GetTileURL(1, 2, 3), "http://tiles.example/t/4/1/2");
}

TEST(ScriptSupport, SyntaxErrorClearsTheUsableFlagWithTheMessage) {
  TScriptSupport support;
  TScriptMapEntry entry = EntryWith("begin ResultURL := 'a' + ; end.");
  try {
    support.Compile(entry);
    FAIL() << "compiled";
  } catch (const pv::script::ScriptCompileError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Ошибка при компилировании скрипта.\n\rLine 1, column 26: Expression expected but ';' found");
  }
  EXPECT_FALSE(entry.scriptUsable);
  EXPECT_EQ(support.GetTileURL(0, 0, 0), "");
}

TEST(ScriptSupport, EntryWithoutScriptLeavesTheObjectAsItWas) {
  TScriptSupport support;
  TScriptMapEntry entry = EntryWith(kPathScript);
  support.Compile(entry);
  TScriptMapEntry empty = EntryWith("");
  support.Compile(empty);
  EXPECT_TRUE(empty.scriptUsable);
  EXPECT_EQ(support.GetTileURL(0, 0, 0), "http://tiles.example/t/1/0/0");
}

TEST(ScriptSupport, RaisingScriptGivesAnEmptyAddress) {
  TScriptSupport support;
  TScriptMapEntry entry = EntryWith("begin ResultURL := 'x'; RaiseException('boom'); end.");
  support.Compile(entry);
  EXPECT_EQ(support.GetTileURL(0, 0, 0), "");
  EXPECT_THROW(support.RunForTile(0, 0, 0, {}), pv::script::ScriptRuntimeError);
}

TEST(ScriptSupport, RequestHeadVersionAndBufferReachTheScript) {
  TScriptSupport support;
  TScriptMapEntry entry = EntryWith(
      "begin ResultURL := Version + '|' + RequestHead; RequestHead := RequestHead + #13#10'X-Tile: ' + "
      "IntToStr(GetX); end.");
  support.Compile(entry);
  EXPECT_EQ(support.GetTileURL(5, 0, 0), "7|Referer: http://example/");
  EXPECT_EQ(support.RequestHead(), "Referer: http://example/\r\nX-Tile: 5");
  // Each run starts from the entry's RequestHead again.
  EXPECT_EQ(support.GetTileURL(6, 0, 0), "7|Referer: http://example/");
}

TEST(ScriptSupport, OversizedRequestHeadFailsTheRun) {
  TScriptSupport support;
  TScriptMapEntry entry = EntryWith("begin RequestHead := StringOfChar('h', 9000); ResultURL := 'u'; end.");
  support.Compile(entry);
  EXPECT_THROW(support.RunForTile(0, 0, 0, {}), pv::script::ScriptLimitError);
  EXPECT_EQ(support.GetTileURL(0, 0, 0), "");
}

// Corner values: the script writes them out; tile space of a unit square
// grid, 1 x 1 tiles at level 0, so level 3 has 8 x 8 tiles of 0.125.
constexpr const char* kCornerScript =
    "begin ResultURL := Format('%d %d %d|%g %g %g %g|%g %g %g %g', [GetX, GetY, GetZ, "
    "GetLLon, GetBLat, GetRLon, GetTLat, GetLMetr, GetBMetr, GetRMetr, GetTMetr]); end.";

TEST(ScriptSupport, CornerValuesFollowTheGrid) {
  TScriptMapEntry entry = EntryWith(kCornerScript);
  {
    TScriptSupport plain;  // no projection given: corners stay in the map's own coordinates
    plain.Compile(entry);
    EXPECT_EQ(plain.GetTileURL(1, 2, 3), "1 2 4|0.125 0.625 0.25 0.75|0.125 0.625 0.25 0.75");
  }
  pv::TCornerProjection projection;
  int seenKind = 0;
  projection.toDegrees = [&seenKind](int kind, double& x, double& y) {
    seenKind = kind;
    x = x * 360 - 180;
    y = y * 100;
  };
  projection.toMetres = [](int, double& x, double& y) {
    x *= 1000;
    y *= 1000;
  };
  entry.grid.projectionKind = 2;
  TScriptSupport support(projection);
  support.Compile(entry);
  EXPECT_EQ(support.GetTileURL(1, 2, 3), "1 2 4|-135 62.5 -90 75|125 625 250 750");
  EXPECT_EQ(seenKind, 2);
}

TEST(ScriptSupport, CornerValuesOfAMetricGrid) {
  TScriptMapEntry entry = EntryWith(kCornerScript);
  entry.grid = {2, 1, 1000, 5000, 3000, 6000, 4};  // two columns of 1000 m at level 0
  TScriptSupport support;
  support.Compile(entry);
  pv::TTileCorners c = support.CornersOf(3, 0, 1);  // level 1: 4 x 2 tiles of 500 m; row 0 is the top
  EXPECT_DOUBLE_EQ(c.lMetr, 2500);
  EXPECT_DOUBLE_EQ(c.rMetr, 3000);
  EXPECT_DOUBLE_EQ(c.bMetr, 5500);
  EXPECT_DOUBLE_EQ(c.tMetr, 6000);
}

TEST(ScriptSupport, RoundExKeepsThePointWhateverTheScriptSeparator) {
  TScriptSupport support;
  TScriptMapEntry entry = EntryWith("begin ResultURL := RoundEx(GetLLon, 3); end.");
  support.Compile(entry);
  pv::TTileCorners corners;
  corners.lLon = 1.23456;
  EXPECT_EQ(support.RunForTile(0, 0, 0, corners), "1.235");
}

TEST(ScriptSupport, EachObjectHasItsOwnCompiledScript) {
  TScriptSupport first;
  TScriptSupport second;
  TScriptMapEntry a = EntryWith("begin ResultURL := 'a' + IntToStr(GetX); end.");
  TScriptMapEntry b = EntryWith("begin ResultURL := 'b' + IntToStr(GetX); end.");
  first.Compile(a);
  second.Compile(b);
  EXPECT_EQ(first.GetTileURL(1, 0, 0), "a1");
  EXPECT_EQ(second.GetTileURL(2, 0, 0), "b2");
}

// Sets the process's time zone for as long as it lives.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) saved_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (saved_)
      setenv("TZ", saved_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

// Scripts build time tokens from GetUnixTime: it counts the local wall-clock
// time, so a zone east of Greenwich is ahead of UTC by its offset.
TEST(ScriptSupport, GetUnixTimeCountsTheLocalTime) {
  struct Case {
    const char* zone;  // POSIX form: the sign is the offset to add to reach UTC
    std::int64_t offsetSeconds;
  };
  const Case cases[] = {{"UTC0", 0}, {"UTC-5", 5 * 3600}, {"UTC+3:30", -(3 * 3600 + 1800)}};
  for (const Case& c : cases) {
    const ScopedTimeZone zone(c.zone);
    TScriptSupport support;
    TScriptMapEntry entry = EntryWith("begin ResultURL := IntToStr(GetUnixTime); end.");
    support.Compile(entry);
    const std::int64_t before = std::time(nullptr);
    const std::string text = support.GetTileURL(0, 0, 0);
    const std::int64_t after = std::time(nullptr);
    ASSERT_FALSE(text.empty()) << c.zone;
    const std::int64_t local = std::stoll(text);
    EXPECT_GE(local, before + c.offsetSeconds) << c.zone;
    EXPECT_LE(local, after + c.offsetSeconds) << c.zone;
  }
}

}  // namespace
