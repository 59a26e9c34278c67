#pragma once
// One-pixel lines set pixel by pixel, so that mix modes such as XOR touch
// every pixel of a polyline exactly once: a line leaves out its end point,
// and styled pens switch between drawn and gap pixels along the way.
#include <QPoint>

#include <span>
#include <vector>

namespace platform {

// The pixels of the line from `from` towards `to`, without `to`.
void AppendLinePixels(QPoint from, QPoint to, std::vector<QPoint>& out);

// Walks the on/off runs of a styled pen; the phase carries from one line to
// the next of the same figure.
class DashRuns {
 public:
  explicit DashRuns(std::span<const int> runs) : runs_(runs), left_(runs.empty() ? 0 : runs[0]) {}
  // Whether the next pixel is drawn (true for a solid pen); advances by one pixel.
  bool NextIsOn();

 private:
  std::span<const int> runs_;
  std::size_t index_ = 0;
  int left_;
};

// Splits the pixels of a polyline into drawn and gap pixels; `closed` adds
// the line back to the first vertex.
void RasteriseThinPolyline(std::span<const QPoint> vertices, bool closed, DashRuns& dashes,
                           std::vector<QPoint>& drawn, std::vector<QPoint>& gaps);

}  // namespace platform
