#pragma once
// The line-pattern rasteriser: stamps a pattern's body along segments with a
// Bresenham walk of the centre row, the other rows following the recorded
// moves, and the line-end decorations at the ends.
#include <QImage>
#include <QPoint>

#include <cstdint>
#include <span>
#include <vector>

#include "kernel/model/patterns/pen_pattern.h"

namespace polvex {

// Where patterns are stamped: a 32-bit image, and the surface segments are
// clipped to (0..width, 0..height). edgeBlend (0 to 255) fills the corners of
// diagonal steps in the rows beside the centre row.
struct TPatternSurface {
  QImage* image = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t edgeBlend = 0;
};

// The drawing state of the pattern in use and the cross-section recorder,
// which owns its buffer of moves.
class TPatternRaster {
 public:
  // As many moves as the view's window-point buffer holds; a longer segment
  // keeps overwriting the last one.
  static constexpr int32_t kStepCapacity = 100000;

  void LoadPattern(const TPenPattern& pattern);
  void SetColumn(int32_t column) { column_ = column; }
  int32_t Column() const { return column_; }
  // Stamps the loaded pattern along one segment, the column carrying on.
  void DrawPatternSegment(const TPatternSurface& surface, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // How many pixels the last segments stamped (drawn or not), for tests.
  int64_t StampCount() const { return stamps_; }

 private:
  void StampPixel(int32_t x, int32_t y);
  void Visit(int32_t x, int32_t y);
  void ReplayRows(const TPatternSurface& surface, int32_t x1, int32_t y1);
  QPoint GetInitialPoint(int32_t x1, int32_t y1, int32_t row) const;
  void BlendCorner(const TPatternSurface& surface, int32_t x, int32_t y, int32_t column);

  // The pixels of the surface of the segment being drawn.
  struct Target {
    uint32_t* bits = nullptr;
    qsizetype stride = 0;  // in pixels
    int32_t width = 0;
    int32_t height = 0;
  };

  const TPenPattern* pattern_ = nullptr;
  Target target_;
  int32_t column_ = 0;
  int32_t startColumn_ = 0;
  int32_t rowOffset_ = 0;
  bool recording_ = false;
  int32_t steps_ = 0;
  QPoint last_;
  std::vector<QPoint> moves_;
  int64_t stamps_ = 0;
};

// Null patterns and patterns without a body draw nothing. The column starts
// at 0 and carries from segment to segment.
void DrawPatternPolyline(TPatternRaster& raster, const TPatternSurface& surface, std::span<const QPoint> points,
                         const TPenPattern* pattern);
// Each part's column starts at 0.
void DrawPatternPolyPolygon(TPatternRaster& raster, const TPatternSurface& surface, std::span<const QPoint> points,
                            std::span<const int> counts, const TPenPattern* pattern);
// The start decoration at the first point turned along the first segment of
// some length, the end decoration at the last point along the last one.
void DrawStartArrow(const TPatternSurface& surface, std::span<const QPoint> points, const TPenPattern* pattern);
void DrawEndArrow(const TPatternSurface& surface, std::span<const QPoint> points, const TPenPattern* pattern);

}  // namespace polvex
