#include "platform/thin_lines.h"

#include <cstdlib>

namespace platform {

void AppendLinePixels(QPoint from, QPoint to, std::vector<QPoint>& out) {
  const int dx = std::abs(to.x() - from.x()), dy = std::abs(to.y() - from.y());
  const int sx = to.x() >= from.x() ? 1 : -1, sy = to.y() >= from.y() ? 1 : -1;
  int x = from.x(), y = from.y();
  if (dx >= dy) {
    int error = dx / 2;
    for (int i = 0; i < dx; ++i) {
      out.emplace_back(x, y);
      x += sx;
      error -= dy;
      if (error < 0) {
        y += sy;
        error += dx;
      }
    }
  } else {
    int error = dy / 2;
    for (int i = 0; i < dy; ++i) {
      out.emplace_back(x, y);
      y += sy;
      error -= dx;
      if (error < 0) {
        x += sx;
        error += dy;
      }
    }
  }
}

bool DashRuns::NextIsOn() {
  if (runs_.empty()) return true;
  while (left_ <= 0) {
    index_ = (index_ + 1) % runs_.size();
    left_ = runs_[index_];
  }
  --left_;
  return index_ % 2 == 0;
}

void RasteriseThinPolyline(std::span<const QPoint> vertices, bool closed, DashRuns& dashes,
                           std::vector<QPoint>& drawn, std::vector<QPoint>& gaps) {
  std::vector<QPoint> pixels;
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) AppendLinePixels(vertices[i], vertices[i + 1], pixels);
  if (closed && vertices.size() > 1) AppendLinePixels(vertices.back(), vertices.front(), pixels);
  for (const QPoint& pixel : pixels) (dashes.NextIsOn() ? drawn : gaps).push_back(pixel);
}

}  // namespace platform
