// Stamping line patterns pixel by pixel into a 32-bit image.
#include "kernel/model/patterns/pattern_raster.h"

#include <cmath>
#include <cstdlib>

#include "kernel/model/styles/colors.h"
#include "kernel/model/geometry/geometry.h"

namespace polvex {

namespace {

// The alpha byte of a fully opaque pixel.
constexpr uint32_t kOpaque = 0xFF000000u;

// Gives -1, 0 or 1.
int Sign(int v) { return (v > 0) - (v < 0); }

// Depth 32 is required because pixels are written as whole 32-bit words.
bool Writable(const TPatternSurface& surface) {
  const QImage* image = surface.image;
  return image && !image->isNull() && image->depth() == 32;
}

void PutPixel(const TPatternSurface& surface, int32_t x, int32_t y, uint32_t colour) {
  // Points outside the image are dropped.
  if (!surface.image->valid(x, y)) return;
  reinterpret_cast<uint32_t*>(surface.image->scanLine(y))[x] = kOpaque | colour;
}

}  // namespace

void TPatternRaster::LoadPattern(const TPenPattern& pattern) {
  pattern_ = &pattern;
  // rowOffset_ picks the centre row in the body's row-major arrays, whose rows are Period()
  // entries apart.
  rowOffset_ = pattern.centreRow * pattern.Period();
  // The other rows follow the centre row's recorded moves.
  recording_ = pattern.Rows() > 1;
  // The move buffer is allocated once and reused for every later segment.
  if (recording_ && moves_.empty()) moves_.resize(kStepCapacity);
}

void TPatternRaster::StampPixel(int32_t x, int32_t y) {
  const TPatternMatrix& body = pattern_->body;
  // The index is taken before the column advances. The column wraps at the body's width, so with
  // width 8, column 7 is followed by 0.
  const size_t i = static_cast<size_t>(rowOffset_ + column_);
  if (++column_ >= body.width) column_ = 0;
  // Every visited pixel is counted, drawn or not.
  ++stamps_;
  // The unsigned casts reject negative and too-large coordinates in a single compare; only masked
  // columns are written.
  if (body.mask[i] && static_cast<uint32_t>(x) < static_cast<uint32_t>(target_.width) &&
      static_cast<uint32_t>(y) < static_cast<uint32_t>(target_.height))
    target_.bits[static_cast<qsizetype>(y) * target_.stride + x] = kOpaque | body.colours[i];
}

void TPatternRaster::Visit(int32_t x, int32_t y) {
  if (recording_) {
    // moves_[0] is never written: moves_[k] is the step from pixel k - 1 to pixel k of the centre
    // row.
    if (steps_ > 0) moves_[static_cast<size_t>(steps_)] = QPoint(x - last_.x(), y - last_.y());
    last_ = QPoint(x, y);
    // Past the capacity steps_ stops growing and the last slot takes each later move, so the other
    // rows follow at most kStepCapacity - 1 moves.
    if (steps_ < kStepCapacity - 1) ++steps_;
  }
  StampPixel(x, y);
}

void TPatternRaster::DrawPatternSegment(const TPatternSurface& surface, int32_t x1, int32_t y1, int32_t x2,
                                        int32_t y2) {
  if (!pattern_ || !pattern_->HasBody() || !Writable(surface)) return;
  // Clipped to the surface by FixLineInRect; nothing is drawn when it rejects the line.
  if (!FixLineInRect(x1, y1, x2, y2, surface.height, surface.width)) return;
  QImage& image = *surface.image;
  // The stride is counted in 32-bit words.
  target_ = {reinterpret_cast<uint32_t*>(image.bits()), image.bytesPerLine() / 4, image.width(), image.height()};
  // Reset to the centre row, since ReplayRows leaves another row's offset behind.
  rowOffset_ = pattern_->centreRow * pattern_->Period();
  if (recording_) {
    steps_ = 0;
    // The other rows restart from this column so that they line up with the centre row.
    startColumn_ = column_;
  }
  const int sx = Sign(x2 - x1), sy = Sign(y2 - y1);
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  // A zero-length segment draws nothing and leaves the column where it was.
  if (dx == 0 && dy == 0) return;
  int x = x1, y = y1;
  // The x-major walk visits dx + 1 pixels. For example, (0, 0) to (4, 2) starts with e = 0 and
  // visits (0, 0), (1, 1), (2, 1), (3, 2) and (4, 2).
  if (dx >= dy) {
    int e = 2 * dy - dx;
    for (int i = 0; i < dx; ++i) {
      Visit(x, y);
      while (e >= 0) {
        y += sy;
        e -= 2 * dx;
      }
      x += sx;
      e += 2 * dy;
    }
    Visit(x, y);
  } else {
    // The y-major walk steps x only while e is strictly positive.
    int e = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      Visit(x, y);
      while (e > 0) {
        x += sx;
        e -= 2 * dy;
      }
      y += sy;
      e += 2 * dx;
    }
  }
  // Only multi-row patterns replay their other rows, and only from this segment's own recorded
  // moves.
  if (recording_) ReplayRows(surface, x1, y1);
}

QPoint TPatternRaster::GetInitialPoint(int32_t x1, int32_t y1, int32_t row) const {
  const int32_t d = row - pattern_->centreRow;
  QPoint sum;
  // The offset across the line is as many pixels as the row is away from the centre row, capped by
  // the moves recorded.
  const int32_t count = std::min(std::abs(d), steps_ - 1);
  for (int32_t i = 1; i <= count; ++i) sum += moves_[static_cast<size_t>(i)];
  // Across the line: turned by +90 degrees for rows before the centre row, -90 after it.
  const QPoint across = d < 0 ? QPoint(-sum.y(), sum.x()) : QPoint(sum.y(), -sum.x());
  return QPoint(x1, y1) + across;
}

// Fills one of the two pixels beside a diagonal step with the colour of the column just stamped,
// so that an offset row shows no gap at the corner.
void TPatternRaster::BlendCorner(const TPatternSurface& surface, int32_t x, int32_t y, int32_t column) {
  const size_t i = static_cast<size_t>(rowOffset_ + column);
  if (!pattern_->body.mask[i] || !surface.image->valid(x, y)) return;
  const uint32_t colour = pattern_->body.colours[i];
  const int32_t v = surface.edgeBlend;
  if (v == 255) {
    PutPixel(surface, x, y, colour);
    return;
  }
  // A value of 255 paints over the pixel; 127 and 128 both mean an exact half; any other value v
  // mixes with weight v / 255.
  const double a = (v == 127 || v == 128) ? 0.5 : v / 255.0;
  const uint32_t present = surface.image->pixel(x, y) & 0x00FFFFFFu;
  // The pattern colour and the present pixel are mixed with weights a and 1 - a.
  PutPixel(surface, x, y, MixColors(colour, present, a, 1.0 - a));
}

void TPatternRaster::ReplayRows(const TPatternSurface& surface, int32_t x1, int32_t y1) {
  // Saved so that the next segment continues the centre row's column.
  const int32_t centreEnd = column_;
  const int32_t period = pattern_->Period();
  for (int32_t r = 0; r < pattern_->Rows(); ++r) {
    if (r == pattern_->centreRow) continue;
    // Each row starts at the column the centre row started this segment with.
    column_ = startColumn_;
    rowOffset_ = r * period;
    QPoint at = GetInitialPoint(x1, y1, r);
    StampPixel(at.x(), at.y());
    for (int32_t i = 1; i < steps_; ++i) {
      const QPoint move = moves_[static_cast<size_t>(i)];
      at += move;
      if (surface.edgeBlend != 0 && move.x() != 0 && move.y() != 0) {
        // column_ has already advanced past the pixel just stamped, so this is that pixel's
        // column. For example, with a period of 8 and column_ at 0 this gives 7.
        const int32_t previous = (column_ + period - 1) % period;
        BlendCorner(surface, at.x(), at.y() - move.y(), previous);
        BlendCorner(surface, at.x() - move.x(), at.y(), previous);
      }
      StampPixel(at.x(), at.y());
    }
  }
  // Restored so that the next segment continues the centre row's pattern.
  column_ = centreEnd;
}

void DrawPatternPolyline(TPatternRaster& raster, const TPatternSurface& surface, std::span<const QPoint> points,
                         const TPenPattern* pattern) {
  if (!pattern) return;
  raster.LoadPattern(*pattern);
  // The pattern starts at column 0 and runs on through every vertex of the polyline.
  raster.SetColumn(0);
  for (size_t i = 1; i < points.size(); ++i)
    raster.DrawPatternSegment(surface, points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y());
}

void DrawPatternPolyPolygon(TPatternRaster& raster, const TPatternSurface& surface, std::span<const QPoint> points,
                            std::span<const int> counts, const TPenPattern* pattern) {
  if (!pattern) return;
  raster.LoadPattern(*pattern);
  size_t first = 0;
  for (int count : counts) {
    // A negative count, or one running past the points, stops the remaining rings; a zero count
    // draws nothing.
    if (count < 0 || first + static_cast<size_t>(count) > points.size()) return;
    // Each ring restarts the pattern at column 0.
    raster.SetColumn(0);
    for (size_t i = first + 1; i < first + static_cast<size_t>(count); ++i)
      raster.DrawPatternSegment(surface, points[i - 1].x(), points[i - 1].y(), points[i].x(), points[i].y());
    first += static_cast<size_t>(count);
  }
}

namespace {

// Stamps a decoration at the anchor, its columns along (ux, uy).
void StampDecoration(const TPatternSurface& surface, const TPatternMatrix& sprite, int32_t number, QPoint anchor,
                     double ux, double uy) {
  // Pattern numbers from 62 are anchored at the sprite's horizontal centre, the others at its
  // first column; every sprite is centred vertically.
  const int32_t xOffset = number >= 62 ? sprite.width / 2 : 0;
  const int32_t yOffset = sprite.height / 2;
  for (int32_t r = 0; r < sprite.height; ++r)
    for (int32_t c = 0; c < sprite.width; ++c) {
      if (!sprite.Drawn(r, c)) continue;
      const double a = c - xOffset, b = r - yOffset;
      // The offset (a, b) is turned so that columns run along (ux, uy) and rows across it, and
      // each coordinate is truncated toward zero.
      PutPixel(surface, anchor.x() + static_cast<int32_t>(std::trunc(a * ux - b * uy)),
               anchor.y() + static_cast<int32_t>(std::trunc(a * uy + b * ux)), sprite.At(r, c));
    }
}

// The first pairing (from, to) whose clipped segment has some length: the
// clipped end at `from`'s side (or `to`'s with atEnd) and the unit direction.
bool ClippedDirection(const TPatternSurface& surface, QPoint from, QPoint to, bool atEnd, QPoint& anchor,
                      double& ux, double& uy) {
  int x1 = from.x(), y1 = from.y(), x2 = to.x(), y2 = to.y();
  if (!FixLineInRect(x1, y1, x2, y2, surface.height, surface.width)) return false;
  const double length = std::hypot(static_cast<double>(x2 - x1), static_cast<double>(y2 - y1));
  // A segment clipped down to a single point gives no direction.
  if (length < 1e-8) return false;
  anchor = atEnd ? QPoint(x2, y2) : QPoint(x1, y1);
  ux = (x2 - x1) / length;
  uy = (y2 - y1) / length;
  return true;
}

}  // namespace

void DrawStartArrow(const TPatternSurface& surface, std::span<const QPoint> points, const TPenPattern* pattern) {
  if (!pattern || !pattern->hasStart || points.size() < 2 || !Writable(surface)) return;
  QPoint anchor;
  double ux = 0, uy = 0;
  // The first point is paired with each later point in turn, skipping pairs that clip away or
  // coincide. The sprite points from the clipped start toward the later point.
  for (size_t i = 1; i < points.size(); ++i)
    if (ClippedDirection(surface, points[0], points[i], false, anchor, ux, uy)) {
      StampDecoration(surface, pattern->start, pattern->number, anchor, ux, uy);
      return;
    }
}

void DrawEndArrow(const TPatternSurface& surface, std::span<const QPoint> points, const TPenPattern* pattern) {
  if (!pattern || !pattern->hasEnd || points.size() < 2 || !Writable(surface)) return;
  QPoint anchor;
  double ux = 0, uy = 0;
  const QPoint last = points.back();
  // Counts i down from size - 2 to 0. Each earlier point is paired with the last point, and the
  // sprite is anchored at the clipped end, along the line's final direction.
  for (size_t i = points.size() - 1; i-- > 0;)
    if (ClippedDirection(surface, points[i], last, true, anchor, ux, uy)) {
      StampDecoration(surface, pattern->end, pattern->number, anchor, ux, uy);
      return;
    }
}

}  // namespace polvex
