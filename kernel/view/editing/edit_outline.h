#pragma once
// The dotted outline that follows an edit drag: every second pixel along a set
// of window paths, inverted (XOR with white) on the image the window lies on.
// Drawing it again restores the image exactly.
#include <QImage>

#include <span>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// Inverts every second pixel of the path, the dots running on from segment to
// segment and each joint inverted once; pixels outside the image are left out.
void XorDottedPath(QImage& image, std::span<const TPointI> path, TPointI offset);

class TEditOutline {
 public:
  bool Shown() const { return shown_; }
  // Paths for the next Show, while none is shown.
  void SetPaths(std::vector<std::vector<TPointI>> paths) {
    if (!shown_) paths_ = std::move(paths);
  }
  // Erases the outline shown (when it is) and shows the paths moved by shift.
  void Show(QImage* image, TPointI origin, TPointI shift);
  // Erases the outline shown and shows other paths.
  void Replace(QImage* image, TPointI origin, std::vector<std::vector<TPointI>> paths);
  void Erase(QImage* image, TPointI origin);

 private:
  void Xor(QImage& image, TPointI origin) const;

  std::vector<std::vector<TPointI>> paths_;
  TPointI shift_{0, 0};
  bool shown_ = false;
};

}  // namespace polvex
