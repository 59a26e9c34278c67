#pragma once
// A console reporter that keeps each benchmark's items per second, so that a
// program can print the ratios of its benchmarks to their baselines after
// the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace pv_bench {

class RateReporter : public benchmark::ConsoleReporter {
 public:
  // In colour only on a terminal: a log or a pipe gets plain text.
  RateReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto counter = run.counters.find("items_per_second");
      if (counter != run.counters.end()) rates[run.benchmark_name()] = counter->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

// "what: numerator's rate / denominator's rate", with both rates and the
// microseconds an item of the numerator takes more; nothing when either
// benchmark did not run.
inline void PrintRatio(const RateReporter& reporter, const char* what, const char* numerator,
                       const char* denominator) {
  const auto a = reporter.rates.find(numerator);
  const auto b = reporter.rates.find(denominator);
  if (a == reporter.rates.end() || b == reporter.rates.end() || b->second <= 0) return;
  std::printf("%s: %.3f (%s %.0f/s, %s %.0f/s)", what, a->second / b->second, numerator, a->second, denominator,
              b->second);
  if (a->second > 0) std::printf(", %.1f us added per item", 1e6 / a->second - 1e6 / b->second);
  std::printf("\n");
}

}  // namespace pv_bench
