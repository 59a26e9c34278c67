#pragma once
// Tile levels of a map window: the kernel scale (pixels per map unit) of each
// level, and how a free kernel scale is brought onto one of them.
#include <vector>

namespace pv {

// Level i gets (1 / startResolution) * multiplier^i, for i = 0 .. maxLevel;
// empty when maxLevel is negative.
std::vector<double> LevelResolutions(double startResolution, double multiplier, int maxLevel);

// The level whose scale is nearest to the given one; the first of equal
// distances wins. -1 for an empty list.
int NearestLevel(const std::vector<double>& resolutions, double scale);

// The level to snap to: the nearest one, moved by step. A negative step
// moves down only when the nearest level lies above 1 and is larger than the
// scale (so a fitted area stays whole in sight); a positive step always moves
// up. The result stays inside the list.
int SnapLevel(const std::vector<double>& resolutions, double scale, int step);

// The level after a switch of the base map, before clamping: moving off the
// Gauss-Krueger kind (4) rises by n and moving onto it falls by n, where n is
// 1 for equal level-0 column counts and 2 otherwise; between two kind-4 maps
// the level falls by 1 when the new map has more level-0 columns and rises by
// 1 when it has fewer; other switches keep the level.
int SwitchedLevel(int level, int oldKind, int newKind, int oldColumns, int newColumns);

}  // namespace pv
