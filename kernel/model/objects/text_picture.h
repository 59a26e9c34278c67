#pragma once
// The text record of a type-4 map object and the picture record of a type-16 one.
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// The text record of a type-4 object.
struct TTextM {
  std::vector<std::string> lines;
  std::string fontName;
  double angle = 0;   // degrees, counter-clockwise
  double height = 0;  // map units, the whole block
  double width = 0;   // map units
  uint32_t color = 0;
  uint32_t bgColor = 0;
  int32_t justification = 0;  // 0 left, 1 centre, 2 right
  int32_t spacing = 0;        // 0 single, 1 one and a half, 2 double
  int32_t lineType = 0;
  int32_t transparent = 0;
  uint32_t style = 0;  // 1 bold, 2 italic, 4 underline, 8 strikeout, 0x100 box, 0x200 halo, 0x400 capitals
};

// The picture record of a type-16 object.
struct TPictureM {
  double pixelWidth = 0;
  double pixelHeight = 0;  // negative: picture rows run downwards
  double originX = 0;      // map position of the top left corner
  double originY = 0;
  double enlargeFailRatio = 0;
  double shrinkFailRatio = 0;
  QImage picture;
};

// Places a picture on a map rectangle: its pixels stretched over the box,
// rows running downwards from the top left corner.
inline void PlacePictureOnRect(TPictureM& p, const TRectD& box) {
  const int w = p.picture.width() > 0 ? p.picture.width() : 1;
  const int h = p.picture.height() > 0 ? p.picture.height() : 1;
  p.pixelWidth = (box.xmax - box.xmin) / w;
  p.pixelHeight = -(box.ymax - box.ymin) / h;
  p.originX = box.xmin;
  p.originY = box.ymax;
  p.enlargeFailRatio = 0;
  p.shrinkFailRatio = 0;
}

}  // namespace polvex
