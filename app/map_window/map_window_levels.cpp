/*
 * Builds the kernel scale of each tile level as a geometric series and maps a free scale back onto
 * a level; SwitchedLevel shifts a level across base-map switches by projection kind and level-0
 * column count.
 */
#include "app/map_window/map_window_levels.h"

#include <algorithm>
#include <cmath>

namespace pv {

std::vector<double> LevelResolutions(double startResolution, double multiplier, int maxLevel) {
  std::vector<double> resolutions;
  if (maxLevel < 0) return resolutions;
  resolutions.reserve(static_cast<std::size_t>(maxLevel) + 1);
  // Level 0 is the reciprocal of the start resolution: start 2 and multiplier 2 give 0.5, 1, 2, 4
  // for maxLevel 3.
  const double levelZero = 1.0 / startResolution;
  for (int level = 0; level <= maxLevel; ++level)
    resolutions.push_back(levelZero * std::pow(multiplier, level));
  return resolutions;
}

int NearestLevel(const std::vector<double>& resolutions, double scale) {
  int nearest = -1;
  double best = 1e9;
  for (std::size_t level = 0; level < resolutions.size(); ++level) {
    const double distance = std::fabs(resolutions[level] - scale);
    if (distance < best) {
      best = distance;
      nearest = static_cast<int>(level);
    }
  }
  // Scales further than the start value from every level still get one.
  if (nearest < 0 && !resolutions.empty()) nearest = scale < resolutions.front() ? 0 : static_cast<int>(resolutions.size()) - 1;
  return nearest;
}

int SnapLevel(const std::vector<double>& resolutions, double scale, int step) {
  int level = NearestLevel(resolutions, scale);
  if (level < 0) return level;
  // With 0.5, 1, 2, 4 and scale 1.8 the nearest level is 2, and step -1 moves it to 1 because 2 >
  // 1.8; scale 2.2 stays at level 2.
  if (level > 1 && step < 0 && resolutions[static_cast<std::size_t>(level)] > scale)
    level += step;
  else if (step > 0)
    level += step;
  // Clamping keeps a large step inside the list; the list is not empty here because level is not
  // negative.
  return std::clamp(level, 0, static_cast<int>(resolutions.size()) - 1);
}

int SwitchedLevel(int level, int oldKind, int newKind, int oldColumns, int newColumns) {
  constexpr int kGaussKruger = 4;
  // From kind 4 to another kind, level 5 becomes 6 with equal column counts and 7 with different
  // ones.
  const int n = newColumns == oldColumns ? 1 : 2;
  if (oldKind == kGaussKruger && newKind != kGaussKruger) return level + n;
  if (oldKind != kGaussKruger && newKind == kGaussKruger) return level - n;
  if (oldKind == kGaussKruger && newKind == kGaussKruger) {
    if (newColumns > oldColumns) return level - 1;
    if (newColumns < oldColumns) return level + 1;
  }
  return level;
}

}  // namespace pv
