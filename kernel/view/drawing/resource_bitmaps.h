#pragma once
// The bitmaps a view takes from the kernel library's resources, found as
// ":/polvex/bitmaps/<NAME>.png" (MASKS, MASKS1632, PENSTYLE, MAPINFO, RASTRBMP,
// NODE, NODESEL). Each is loaded when the library carries its image; a missing
// one stays null.
#include <QImage>

#include <array>

namespace polvex {

enum class ResourceBitmap { Masks, Masks1632, PenStyle, MapInfo, RastrBmp, Node, NodeSel };

class ResourceBitmaps {
 public:
  void Load();
  void Free();
  // A null image when the library has no such bitmap.
  const QImage& Get(ResourceBitmap which) const { return images_[static_cast<size_t>(which)]; }
  // NODESEL is drawn with its transparent colour left out.
  bool IsTransparent(ResourceBitmap which) const { return which == ResourceBitmap::NodeSel; }

 private:
  std::array<QImage, 7> images_;
};

}  // namespace polvex
