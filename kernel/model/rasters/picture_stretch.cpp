/*
 * Copies a rectangle of picture pixels onto a target rectangle. DrawStretchedPicture computes the
 * ratio and takes a manual path when a remembered failure ratio covers it. Otherwise it asks the
 * canvas to stretch, and on refusal stores the ratio through the references in TFailRatios and
 * falls back. Both manual paths build a target-sized image pixel by pixel and draw it unscaled at
 * the target's corner.
 */
#include "kernel/model/rasters/picture_stretch.h"

#include <algorithm>

#include "platform/canvas.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

using platform::TruncToInt;

// The colour of a picture pixel, with its position held inside the picture.
QRgb PixelInside(const QImage& picture, int x, int y) {
  // Clamping keeps every read inside the picture, and the OR forces full alpha.
  return picture.pixel(std::clamp(x, 0, picture.width() - 1), std::clamp(y, 0, picture.height() - 1)) | 0xFF000000u;
}

// Drawn at the target's corner without stretching.
void DrawUnstretched(platform::Canvas& canvas, const QImage& image, const QRect& target) {
  canvas.StretchImage(QRect(target.topLeft(), image.size()), image, image.rect(), false);
}

}  // namespace

double StretchRatio(const TPixelRect& source, const QRect& target) {
  if (target.width() <= 0) return 0;
  // Example: columns 0 to 99 drawn onto a 50-pixel target give t = 2.
  return static_cast<double>(source.right - source.left + 1) / target.width();
}

void ShrinkBySampling(platform::Canvas& canvas, const QImage& picture, const TPixelRect& source, const QRect& target,
                      double t) {
  if (picture.isNull() || target.isEmpty()) return;
  QImage sampled(target.size(), QImage::Format_RGB32);
  if (sampled.isNull()) return;
  for (int j = 0; j < target.height(); ++j) {
    QRgb* row = reinterpret_cast<QRgb*>(sampled.scanLine(j));
    const int y = TruncToInt(j * t) + source.top;
    // Example with t = 2.5: target column 3 reads source column trunc(7.5) = 7 past source.left.
    for (int i = 0; i < target.width(); ++i) row[i] = PixelInside(picture, TruncToInt(i * t) + source.left, y);
  }
  DrawUnstretched(canvas, sampled, target);
}

void EnlargeByReplication(platform::Canvas& canvas, const QImage& picture, const TPixelRect& source,
                          const QRect& target, double t, TReplicaDepth depth) {
  if (!(t > 0) || picture.isNull() || target.isEmpty()) return;
  QImage replica(target.size(), depth == TReplicaDepth::Bits24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
  if (replica.isNull()) return;
  // Black shows wherever no block reaches.
  replica.fill(Qt::black);
  const double s = 1 / t;
  const int width = target.width(), height = target.height();
  // Walks the source pixels, with s as target pixels per source pixel. Each source row y fills
  // target rows trunc(y * s) to trunc((y + 1) * s - 1). With s = 1.5, source row 1 covers target
  // rows 1 and 2.
  for (int y = 0;; ++y) {
    const int row = TruncToInt(y * s);
    if (row >= height) break;
    const int lastRow = std::min(TruncToInt((y + 1) * s - 1), height - 1);
    for (int x = 0;; ++x) {
      const int first = TruncToInt(x * s);
      if (first >= width) break;
      const int last = std::min(TruncToInt((x + 1) * s - 1), width - 1);
      const QRgb colour = PixelInside(picture, source.left + x, source.top + y);
      for (int column = first; column <= last; ++column) replica.setPixel(column, row, colour);
    }
    // The further rows of the block copy the first.
    const qsizetype bytes = replica.bytesPerLine();
    // Only the first row of a block is filled pixel by pixel; whole scanlines are then copied into
    // its other rows.
    for (int copy = row + 1; copy <= lastRow; ++copy)
      std::copy_n(replica.constScanLine(row), bytes, replica.scanLine(copy));
  }
  DrawUnstretched(canvas, replica, target);
}

void DrawStretchedPicture(platform::Canvas& canvas, const QImage& picture, const TStretchPlan& plan,
                          TFailRatios ratios) {
  const QRect& target = plan.target;
  if (picture.isNull() || target.width() <= 0 || target.height() <= 0) return;
  const TPixelRect& s = plan.source;
  const double t = StretchRatio(s, target);
  // A nonzero remembered shrink ratio means the canvas refused that ratio, so equal or larger
  // shrinks skip the canvas.
  if (t > 1 && ratios.shrink != 0 && t >= ratios.shrink) {
    ShrinkBySampling(canvas, picture, s, target, t);
    return;
  }
  // A ratio of exactly 1 counts as enlarging here.
  if (t <= 1 && ratios.enlarge != 0 && t <= ratios.enlarge) {
    EnlargeByReplication(canvas, picture, s, target, t, plan.rememberedDepth);
    return;
  }
  const QRect from(QPoint(s.left, s.top), QPoint(s.right, s.bottom));
  if (canvas.StretchImage(target, picture, from, plan.alphaBlend)) return;
  // The ratio written here reaches the caller's stored value through the reference.
  if (t > 1) {
    ratios.shrink = t;
    ShrinkBySampling(canvas, picture, s, target, t);
  } else {
    ratios.enlarge = t;
    EnlargeByReplication(canvas, picture, s, target, t, plan.failedDepth);
  }
}

}  // namespace polvex
