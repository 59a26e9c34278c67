// Named copies of a host's pictures kept by a view.
#include "kernel/view/drawing/assoc_bitmaps.h"

#include "kernel/view/map_view.h"

#include <algorithm>

namespace polvex {

int32_t AddAssocBmp(TMapView& view, std::string_view name, const QImage* canvas, int32_t width,
                    int32_t height) {
  if (!canvas || canvas->isNull() || width <= 0 || height <= 0) return -1;
  // Only what the canvas holds is copied.
  const int32_t w = std::min(width, canvas->width());
  const int32_t h = std::min(height, canvas->height());
  std::vector<TAssocBitmap>& bitmaps = view.AssocBitmaps();
  bitmaps.push_back({std::string(name), canvas->copy(0, 0, w, h)});
  return static_cast<int32_t>(bitmaps.size()) - 1;
}

}  // namespace polvex
