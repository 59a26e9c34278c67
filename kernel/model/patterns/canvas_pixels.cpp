/*
 * Gives the pattern stampers a 32-bit surface for a canvas. When the canvas has its own image,
 * stamps go straight into that image after the canvas is flushed. Otherwise a private ARGB piece
 * is made of the box, clipped to the painter's device, and the destructor draws it back through
 * the painter at the box's corner. Map subtracts that corner, so callers must map every point
 * before stamping.
 */
#include "kernel/model/patterns/canvas_pixels.h"

#include <QPainter>

#include "platform/canvas.h"

namespace polvex {

TCanvasPixels::TCanvasPixels(platform::Canvas& canvas, int32_t surfaceWidth, int32_t surfaceHeight,
                             const QRect& box, int32_t edgeBlend)
    : canvas_(canvas) {
  surface_.edgeBlend = edgeBlend;
  if (QImage* image = canvas.Image()) {
    // Flushed first so that drawing still pending on the canvas lands before pixels are written
    // directly.
    canvas.Flush();
    // For any other format the surface gets no image and piece_ stays null, so nothing is stamped
    // and the destructor draws nothing.
    if (image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32 &&
        image->format() != QImage::Format_ARGB32_Premultiplied)
      return;
    surface_.image = image;
    // A non-positive size falls back to the image's own size.
    surface_.width = surfaceWidth > 0 ? surfaceWidth : image->width();
    surface_.height = surfaceHeight > 0 ? surfaceHeight : image->height();
    return;
  }
  QPainter* painter = canvas.OwnPainter();
  if (!painter || box.isEmpty()) return;
  QRect piece = box;
  if (painter->device()) piece &= QRect(0, 0, painter->device()->width(), painter->device()->height());
  if (piece.isEmpty()) return;
  // Over a picture with no transform the piece starts as the picture's pixels,
  // so that blended edges mix with what lies below; otherwise transparent.
  const auto* picture = dynamic_cast<const QImage*>(painter->device());
  if (picture && painter->transform().isIdentity())
    piece_ = picture->copy(piece).convertToFormat(QImage::Format_ARGB32);
  if (piece_.isNull()) {
    piece_ = QImage(piece.size(), QImage::Format_ARGB32);
    piece_.fill(Qt::transparent);
  }
  origin_ = piece.topLeft();
  surface_.image = &piece_;
  // The piece's last column and row index, not its width and height.
  surface_.width = piece.width() - 1;
  surface_.height = piece.height() - 1;
}

TCanvasPixels::~TCanvasPixels() {
  // Null when the canvas's image was used or the constructor returned early.
  if (piece_.isNull()) return;
  if (QPainter* painter = canvas_.OwnPainter()) painter->drawImage(origin_, piece_);
}

}  // namespace polvex
