/*
 * Splits the panel by integer division: one window fills it; two or three put the first in one
 * half and the rest in the other; more put count / 2 windows in the first band and the remainder
 * in the second.
 */
#include "app/map_window/map_window_layout.h"

namespace pv {

std::vector<QRect> MapWindowRects(int count, int width, int height) {
  std::vector<QRect> rects;
  if (count <= 0) return rects;
  if (count == 1) {
    rects.emplace_back(0, 0, width, height);
    return rects;
  }
  const bool wide = width >= height;
  const int half = count / 2;
  const int rest = count - half;
  // Three windows in a wide 1000 x 600 panel: (0, 0, 500, 600), then rest = 2 gives (500, 0, 500,
  // 300) and (500, 300, 500, 300).
  if (count <= 3) {
    rects.push_back(wide ? QRect(0, 0, width / 2, height) : QRect(0, 0, width, height / 2));
    for (int i = 1; i < count; ++i) {
      if (wide) {
        const int h = height / rest;
        rects.emplace_back(width / 2, (i - 1) * h, width / 2, h);
      } else {
        const int w = width / rest;
        rects.emplace_back((i - 1) * w, height / 2, w, height / 2);
      }
    }
    return rects;
  }
  // Five windows in that panel: half = 2 windows 500 wide on top, then rest = 3 windows 333 wide
  // below.
  for (int i = 0; i < half; ++i) {
    if (wide) {
      const int w = width / half;
      rects.emplace_back(i * w, 0, w, height / 2);
    } else {
      const int h = height / half;
      rects.emplace_back(0, i * h, width / 2, h);
    }
  }
  for (int i = half; i < count; ++i) {
    if (wide) {
      const int w = width / rest;
      rects.emplace_back((i - half) * w, height / 2, w, height / 2);
    } else {
      const int h = height / rest;
      rects.emplace_back(width / 2, (i - half) * h, width / 2, h);
    }
  }
  return rects;
}

}  // namespace pv
