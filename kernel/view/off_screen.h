#pragma once
// The off-screen bitmaps of a view: the bitmap layers are rendered into, the
// overlay a semi-transparent layer draws on before it is blended in, the
// window image a host widget shows, their canvases and point buffers.
#include "kernel/view/geometry_types.h"
#include "platform/canvas.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

namespace polvex {

struct TOffScreen {
  int32_t hideWidth = 0, hideHeight = 0, pointBufferSize = 0;
  QImage hideBitmap;
  // hideBitmap is to be made at hideWidth x hideHeight before its pixels are next used.
  bool hideDue = false;
  QImage overlayBitmap;
  QImage windowImage;
  std::vector<PvPoint> pointBuffer;
  std::vector<PvPoint> windowPoints;
  std::unique_ptr<platform::Canvas> hideCanvas;
  std::unique_ptr<platform::Canvas> overlayCanvas;
  // A semi-transparent layer draws on the overlay now.
  bool overlayDrawing = false;
  // The overlay holds nothing since it was last cleared.
  bool overlayClean = true;
};

}  // namespace polvex
