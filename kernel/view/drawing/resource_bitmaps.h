#pragma once
// The bitmaps a view takes from the kernel library's resources, found as
// ":/polvex/bitmaps/<NAME>.png" (MASKS, MASKS1632, PENSTYLE, MAPINFO, RASTRBMP,
// NODE, NODESEL). Each is read when it is first asked for, so that a view
// that never draws a pattern, a symbol or a node reads none; one the library
// does not carry stays null.
#include <QImage>

#include <array>
#include <mutex>

namespace polvex {

enum class ResourceBitmap { Masks, Masks1632, PenStyle, MapInfo, RastrBmp, Node, NodeSel };

class ResourceBitmaps {
 public:
  // Lets the bitmaps go; one asked for later is read again.
  void Free();
  // A null image when the library has no such bitmap.
  const QImage& Get(ResourceBitmap which) const;
  // NODESEL is drawn with its transparent colour left out.
  bool IsTransparent(ResourceBitmap which) const { return which == ResourceBitmap::NodeSel; }

 private:
  mutable std::mutex lock_;
  mutable std::array<bool, 7> read_{};
  mutable std::array<QImage, 7> images_;
};

}  // namespace polvex
