#pragma once
// Ours and the baseline timed in pairs, one right after the other, which of
// the two goes first alternating from pair to pair, so that both sides of a
// pair meet the machine in the same state. The machine these benchmarks run
// on speeds up and slows down by a fifth from one second to the next, which
// moves a ratio of two medians timed apart as much as the difference it is
// there to show; the median of the pairs' ratios does not move with it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace bench {

// The median of `values` (not empty).
inline double MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t half = values.size() / 2;
  return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

struct PairedFigures {
  double ratio = 0;     // the median of the pairs' ratios, ours / baseline
  double ours = 0;      // the median seconds of ours, shown beside
  double baseline = 0;  // the median seconds of the baseline, shown beside
  int pairs = 0;
};

// `pairs` pairs of `ours()` and `baseline()`, each giving its seconds or
// nothing when it failed; nothing as soon as one side fails.
template <typename Ours, typename Baseline>
std::optional<PairedFigures> TimeInPairs(Ours&& ours, Baseline&& baseline, int pairs) {
  std::vector<double> ratios, oursSeconds, baselineSeconds;
  for (int pair = 0; pair < pairs; ++pair) {
    std::optional<double> o, b;
    if (pair % 2 == 0) {
      o = ours();
      b = o ? baseline() : std::nullopt;
    } else {
      b = baseline();
      o = b ? ours() : std::nullopt;
    }
    if (!o || !b || !(*b > 0)) return std::nullopt;
    ratios.push_back(*o / *b);
    oursSeconds.push_back(*o);
    baselineSeconds.push_back(*b);
  }
  if (ratios.empty()) return std::nullopt;
  return PairedFigures{MedianOf(ratios), MedianOf(oursSeconds), MedianOf(baselineSeconds), pairs};
}

// The wall-clock seconds `repeats` calls of `run()` take; nothing when a call
// gives false (a call giving nothing cannot fail).
template <typename Run>
std::optional<double> SecondsOf(Run&& run, int repeats = 1) {
  const auto start = std::chrono::steady_clock::now();
  for (int call = 0; call < repeats; ++call) {
    if constexpr (std::is_same_v<decltype(run()), bool>) {
      if (!run()) return std::nullopt;
    } else {
      run();
    }
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `pairs` pairs of `repeats` calls of `ours()` and of `baseline()`, each
// side's calls timed together (see SecondsOf).
template <typename Ours, typename Baseline>
std::optional<PairedFigures> TimeCallsInPairs(Ours&& ours, Baseline&& baseline, int pairs, int repeats = 1) {
  return TimeInPairs([&] { return SecondsOf(ours, repeats); }, [&] { return SecondsOf(baseline, repeats); }, pairs);
}

// "like for like, <what>: <ratio> (median of <n> pairs' ratios; <ours> against
// <baseline>)", the times those of one call when a side's time covered
// `repeats` calls; or that a side failed.
inline void PrintLikeForLike(const std::string& what, const std::optional<PairedFigures>& figures, int repeats = 1) {
  if (!figures) {
    std::printf("like for like, %s: a side failed, nothing timed\n", what.c_str());
  } else {
    const double ours = figures->ours / repeats, baseline = figures->baseline / repeats;
    const bool micro = std::max(ours, baseline) < 1e-3;
    const double scale = micro ? 1e6 : 1e3;
    const char* unit = micro ? "us" : "ms";
    const auto decimals = [](double value) { return value >= 100 ? 0 : value >= 10 ? 1 : 2; };
    std::printf("like for like, %s: %.3f (median of %d pairs' ratios; %.*f %s against %.*f %s)\n", what.c_str(),
                figures->ratio, figures->pairs, decimals(ours * scale), ours * scale, unit,
                decimals(baseline * scale), baseline * scale, unit);
  }
  std::fflush(stdout);
}

}  // namespace bench
