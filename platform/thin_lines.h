#pragma once
// One-pixel lines set pixel by pixel, so that mix modes such as XOR touch
// every pixel of a polyline exactly once: a line leaves out its end point,
// and styled pens switch between drawn and gap pixels along the way.
//
// Lines are walked only where they cross the surface: the pixels a line sets
// inside a box are found without stepping through the part outside it, so a
// vertex far away costs no more than one on the edge. Arithmetic is 64-bit
// (128-bit where a product needs it), so no pair of int coordinates overflows.
#include <QPoint>
#include <QRect>

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// The steps of a line's pixel walk: `length` pixels in all (the end point left
// out); those numbered first .. last - 1 lie in the box (none when first >= last).
struct LineSteps {
  std::int64_t length = 0;
  std::int64_t first = 0;
  std::int64_t last = 0;
};
LineSteps VisibleSteps(QPoint from, QPoint to, const QRect& box);

// The pixels of the line from `from` towards `to`, without `to`, that lie in `box`.
void AppendLinePixels(QPoint from, QPoint to, const QRect& box, std::vector<QPoint>& out);

// Walks the on/off runs of a styled pen; the phase carries from one line to
// the next of the same figure.
class DashRuns {
 public:
  explicit DashRuns(std::span<const int> runs);
  // Whether the next pixel is drawn (true for a solid pen); advances by one pixel.
  bool NextIsOn();
  // Advances by `pixels` without drawing them.
  void Skip(std::int64_t pixels);

 private:
  std::span<const int> runs_;
  std::size_t index_ = 0;
  int left_;
  std::int64_t period_ = 0;
};

// Splits the pixels of a polyline inside `box` into drawn and gap pixels;
// `closed` adds the line back to the first vertex. The dash phase runs on over
// the pixels outside the box as if they had been drawn.
void RasteriseThinPolyline(std::span<const QPoint> vertices, bool closed, const QRect& box, DashRuns& dashes,
                           std::vector<QPoint>& drawn, std::vector<QPoint>& gaps);

}  // namespace platform
