#pragma once
// A console reporter that keeps each benchmark's time, so that a program can
// print its ratios against the baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of the first benchmark whose name starts with `prefix`.
  std::optional<double> Time(const std::string& prefix) const {
    for (const auto& [name, time] : times_)
      if (name.rfind(prefix, 0) == 0) return time;
    return std::nullopt;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace bench
