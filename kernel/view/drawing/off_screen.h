#pragma once
// The off-screen bitmaps of a view: the bitmap layers are rendered into, the
// overlay a semi-transparent layer draws on before it is blended in, the
// window image a host widget shows, their canvases and point buffers; their
// sizing and clearing.
#include "kernel/view/map_view/geometry_types.h"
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
  // Where the window's top left corner lies on the off-screen bitmap.
  double hideOffsetX = 0.0, hideOffsetY = 0.0;
  // The view repaints its widget only to present the window image.
  bool presentingOnly = false;
};

class TMapView;

// Sets the off-screen size for a surface; returns whether it changed (the
// bitmaps are to be remade then). exact: the size follows the surface down too.
bool CalcHideSize(TMapView& view, PvSize surface, bool exact);
void MakeHideBitmaps(TMapView& view);
// Makes the off-screen bitmap when one is due, filled with the background.
void MakeDueHideBitmap(TMapView& view);
// The off-screen bitmap with every paint pending on its canvas done.
const QImage& FlushedHideBitmap(TMapView& view);
// Makes the overlay at the off-screen size when it is missing or of another size.
void MakeOverlay(TMapView& view);
void ClearOverlay(TMapView& view);
// Centres the window on the off-screen bitmap at their present sizes.
void UpdateHideOffset(TMapView& view);
// Fills the off-screen bitmap with the background when drawing is enabled.
void ClearHideBitmap(TMapView& view);
// Sizes the off-screen bitmaps to the surface by the exact rule when HideSizeExact is set.
void AdjustToViewSize(TMapView& view);
// The canvas layers and the host's callbacks draw on: the overlay's while a
// transparent layer draws, else the off-screen bitmap's.
platform::Canvas* DrawingCanvas(TMapView& view);

}  // namespace polvex
