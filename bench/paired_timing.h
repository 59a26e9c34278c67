#pragma once
// Ours and the baseline timed in pairs, one right after the other, which of
// the two goes first alternating from pair to pair, so that both sides of a
// pair meet the machine in the same state. The machine these benchmarks run
// on speeds up and slows down by a fifth from one second to the next, which
// moves a ratio of two medians timed apart as much as the difference it is
// there to show; the median of the pairs' ratios does not move with it.
#include <algorithm>
#include <optional>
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

}  // namespace bench
