#pragma once
// What a layer keeps of its raster picture: the picture and its palette, where
// its pixels lie on the map, and how far it may be scaled before drawing gives up.
#include <QImage>
#include <QRgb>
#include <QVector>

#include <cstdint>

#include "kernel/model/geometry_types.h"

namespace polvex {

struct TLayerRasterState {
  int32_t isRaster = 0;
  double enlargeFailRatio = 0;
  double shrinkFailRatio = 0;
  double originX = 0;
  double originY = 0;
  double pixelWidth = 0;
  double pixelHeight = 0;
  TRectD rasterRect = {0, 0, 0, 0};
  QVector<QRgb> palette;
  QImage picture;
};

}  // namespace polvex
