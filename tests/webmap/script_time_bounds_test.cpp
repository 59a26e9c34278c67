// Scripts pay for work by its size and end at their deadline or when stopped:
// a run that would take minutes fails as a limit, which no script can catch.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <string>
#include <thread>

#include "webmap/script/script_errors.h"
#include "webmap/script/script_support.h"

namespace {

using pv::TScriptMapEntry;
using pv::TScriptSupport;
using pv::script::ScriptLimits;
using Clock = std::chrono::steady_clock;

// A generous bound on any run here: a hang guard, not a measurement.
constexpr auto kHangGuard = std::chrono::seconds(20);

// A 1 MiB string copied in a loop of 300 000 rounds.
constexpr char kCopyLoop[] =
    "var s, t: string; i: Integer;\r\n"
    "begin\r\n"
    "  s := StringOfChar('a', 1048576);\r\n"
    "  for i := 1 to 300000 do t := s;\r\n"
    "  ResultURL := 'done';\r\n"
    "end.";
// A pattern that backtracks exponentially on words that end in no match:
// each call fails by itself within the matcher's limit, after long work.
constexpr char kBacktrackingLoop[] =
    "var i: Integer;\r\n"
    "begin\r\n"
    "  for i := 1 to 300000 do\r\n"
    "    ResultURL := RegExprGetMatchSubStr('aaaaaaaaaaaaaa!', '^(\\w+\\s?)*$', 0);\r\n"
    "  ResultURL := 'done';\r\n"
    "end.";
// The same pattern once, on a long text: more work than any limit allows.
constexpr char kCatastrophicMatch[] =
    "begin\r\n"
    "  ResultURL := RegExprGetMatchSubStr(StringOfChar('a', 5000) + '!', '^(\\w+\\s?)*$', 0);\r\n"
    "end.";
constexpr char kEndless[] = "begin while True do ; end.";

struct Outcome {
  std::string error;  // empty: the run succeeded
  Clock::duration took{};
};

Outcome RunTimed(const char* source, const ScriptLimits& limits, const std::atomic<bool>* stopFlag = nullptr) {
  TScriptSupport support({}, limits);
  support.SetStopFlag(stopFlag);
  TScriptMapEntry entry;
  entry.scriptText = source;
  support.Compile(entry);
  Outcome outcome;
  const auto start = Clock::now();
  try {
    support.RunForTile(0, 0, 0, {});
  } catch (const pv::script::ScriptLimitError& error) {
    outcome.error = error.what();
  }
  outcome.took = Clock::now() - start;
  return outcome;
}

TEST(ScriptTimeBounds, CopiesAndMatchesAreChargedByTheirSize) {
  ScriptLimits limits;
  limits.maxSteps = 200'000;
  limits.maxRunTime = std::chrono::minutes(10);  // only the step budget may end these runs
  struct Case {
    const char* name;
    const char* source;
    const char* error;
  };
  const Case cases[] = {
      {"1 MiB string copied 300 000 times", kCopyLoop, "Script step budget exhausted"},
      {"backtracking pattern matched 300 000 times", kBacktrackingLoop, "Script step budget exhausted"},
      {"catastrophic pattern on a long text", kCatastrophicMatch, "Regular expression too costly to match"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunTimed(c.source, limits).error, c.error);
  }
}

TEST(ScriptTimeBounds, TheDeadlineEndsEveryKindOfLongRun) {
  ScriptLimits limits;
  limits.maxSteps = std::numeric_limits<std::uint64_t>::max();  // only the clock may end these runs
  limits.maxRunTime = std::chrono::milliseconds(300);
  for (const char* source : {kEndless, kCopyLoop, kBacktrackingLoop}) {
    SCOPED_TRACE(source);
    const Outcome outcome = RunTimed(source, limits);
    EXPECT_EQ(outcome.error, "Script ran out of time");
    EXPECT_LT(outcome.took, kHangGuard);
  }
}

TEST(ScriptTimeBounds, DefaultLimitsGiveTheFailedRunsEmptyAddress) {
  for (const char* source : {kEndless, kCopyLoop, kBacktrackingLoop, kCatastrophicMatch}) {
    SCOPED_TRACE(source);
    TScriptSupport support;
    TScriptMapEntry entry;
    entry.scriptText = source;
    support.Compile(entry);
    const auto start = Clock::now();
    EXPECT_EQ(support.GetTileURL(0, 0, 0), "");
    EXPECT_LT(Clock::now() - start, kHangGuard);
  }
}

TEST(ScriptTimeBounds, ARaisedStopFlagEndsTheRun) {
  ScriptLimits limits;
  limits.maxSteps = std::numeric_limits<std::uint64_t>::max();
  limits.maxRunTime = std::chrono::minutes(10);
  std::atomic<bool> stop{false};
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    stop.store(true);
  });
  const Outcome outcome = RunTimed(kEndless, limits, &stop);
  stopper.join();
  EXPECT_EQ(outcome.error, "Script stopped");
  EXPECT_LT(outcome.took, kHangGuard);
}

}  // namespace
