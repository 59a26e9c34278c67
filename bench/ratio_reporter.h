#pragma once
// A console reporter that keeps each benchmark's time, so that a program can
// print its ratios against the baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // In colour only on a terminal: a log or a pipe gets plain text.
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      else if (run.aggregate_name == "median")
        medians_[run.run_name.str()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the first benchmark whose name starts with `prefix`: its
  // median when it ran with repetitions, never another aggregate.
  std::optional<double> Time(const std::string& prefix) const {
    if (const std::optional<double> median = Median(prefix)) return median;
    return First(times_, prefix);
  }
  // The median of the first benchmark whose name starts with `prefix` and
  // that ran with repetitions.
  std::optional<double> Median(const std::string& prefix) const { return First(medians_, prefix); }

 private:
  static std::optional<double> First(const std::map<std::string, double>& times, const std::string& prefix) {
    for (const auto& [name, time] : times)
      if (name.rfind(prefix, 0) == 0) return time;
    return std::nullopt;
  }

  std::map<std::string, double> times_;    // the last run of each benchmark
  std::map<std::string, double> medians_;  // by name, for those with repetitions
};

// "beside: <what>: <ratio>" of the kept times of two benchmarks (by name
// prefix, see Time); nothing when either did not run.
inline void PrintBeside(const RatioReporter& reporter, const std::string& what, const std::string& ours,
                        const std::string& baseline) {
  const std::optional<double> a = reporter.Time(ours), b = reporter.Time(baseline);
  if (a && b && *b > 0) std::printf("beside: %s: %.3f (ratio of the medians, timed apart)\n", what.c_str(), *a / *b);
}

// The program's arguments with three flags put before them: each benchmark
// runs `repetitions` times, the runs of all of them in random order, so that
// ours and the baseline meet the same load of a shared machine, and only the
// aggregates are reported. Flags on the command line come later and win.
class InterleavedArguments {
 public:
  InterleavedArguments(int argc, char** argv, int repetitions)
      : added_{"--benchmark_repetitions=" + std::to_string(repetitions), "--benchmark_enable_random_interleaving=true",
               "--benchmark_report_aggregates_only=true"},
        args_(argv, argv + argc) {
    for (size_t i = 0; i < added_.size(); ++i) args_.insert(args_.begin() + 1 + static_cast<long>(i), added_[i].data());
    count_ = static_cast<int>(args_.size());
    args_.push_back(nullptr);
  }
  int Count() const { return count_; }
  char** Values() { return args_.data(); }

 private:
  std::vector<std::string> added_;
  std::vector<char*> args_;
  int count_ = 0;
};

// Runs the program's benchmarks offscreen (unless a platform is set). In
// order: `sidesAgree` checks that each benchmark and its baseline give the
// same result (printing what it found; when it answers false nothing is
// timed and the program fails); `likeForLike` prints the like-for-like
// figures, timed in pairs (see paired_timing.h); the benchmarks run; and
// `printBeside` prints, from the kept times, the figures against other
// baselines. App is the Qt application the benchmarks need.
template <typename App = QGuiApplication, typename SidesAgree, typename LikeForLike, typename PrintBeside>
int RunBenchmarksLikeForLikeFirst(int argc, char** argv, SidesAgree&& sidesAgree, LikeForLike&& likeForLike,
                                  PrintBeside&& printBeside) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  App app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!sidesAgree()) return 1;
  likeForLike();
  std::fflush(stdout);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printBeside(reporter);
  std::fflush(stdout);
  benchmark::Shutdown();
  return 0;
}

// The same for a program whose ratios all come from the kept times.
template <typename App = QGuiApplication, typename SidesAgree, typename PrintRatios>
int RunBenchmarks(int argc, char** argv, SidesAgree&& sidesAgree, PrintRatios&& printRatios) {
  return RunBenchmarksLikeForLikeFirst<App>(argc, argv, std::forward<SidesAgree>(sidesAgree), [] {},
                                            std::forward<PrintRatios>(printRatios));
}

// The same for a program that checks its sides itself (or has not yet).
template <typename PrintRatios>
int RunBenchmarks(int argc, char** argv, PrintRatios&& printRatios) {
  return RunBenchmarks(argc, argv, [] { return true; }, std::forward<PrintRatios>(printRatios));
}

}  // namespace bench
