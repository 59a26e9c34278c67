#pragma once
// Where the map windows of one host panel go: one fills the panel, more share
// it in two bands, side by side in a wide panel and stacked in a tall one.
#include <QRect>
#include <vector>

namespace pv {

// The rectangle of each of count windows in a panel of width x height.
std::vector<QRect> MapWindowRects(int count, int width, int height);

}  // namespace pv
