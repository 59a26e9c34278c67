#pragma once
// Like-for-like figures timed in pairs: ours and the baseline one right
// after the other (which goes first alternating), so that both sides of a
// pair meet the machine in the same state; the figure is the median of the
// pairs' ratios. The machine these run on speeds up and slows down by a
// fifth from one second to the next, which moves a ratio of medians timed
// apart as much as the difference it is there to show.
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

// A side's run, timed, after an untimed step that readies it.
struct TimedRun {
  std::function<void()> ready, run;
  double Seconds() const {
    ready();
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// The medians over the pairs: of ours / baseline, and of each side's seconds.
struct PairedFigures {
  double ratio = 0, oursSeconds = 0, baselineSeconds = 0;
};

inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

inline PairedFigures TimeInPairs(const TimedRun& ours, const TimedRun& baseline, int pairs) {
  std::vector<double> ratios, oursSeconds, baselineSeconds;
  for (int pair = 0; pair < pairs; ++pair) {
    double o = 0, b = 0;
    if (pair % 2 == 0) {
      o = ours.Seconds();
      b = baseline.Seconds();
    } else {
      b = baseline.Seconds();
      o = ours.Seconds();
    }
    ratios.push_back(o / b);
    oursSeconds.push_back(o);
    baselineSeconds.push_back(b);
  }
  return {MedianOf(ratios), MedianOf(oursSeconds), MedianOf(baselineSeconds)};
}

// The median, over pairs of runs one right after the other, of ours / baseline.
inline double PairedRatio(const TimedRun& ours, const TimedRun& baseline, int pairs) {
  return TimeInPairs(ours, baseline, pairs).ratio;
}

}  // namespace bench
