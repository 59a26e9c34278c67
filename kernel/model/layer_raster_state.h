#pragma once
// What a layer keeps of its raster picture: the picture and its palette, where
// its pixels lie on the map, and how far it may be scaled before drawing gives up.
#include <QImage>
#include <QRgb>
#include <QVector>

#include <cstdint>

#include "kernel/codecs/ecw_view_handle.h"
#include "kernel/model/geometry/geometry_types.h"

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
  // 8-bit after a colour reduction (its palette is then also in palette), else 32-bit.
  QImage picture;
  // An ECW raster: its open view and dataset size; the picture is read at drawing time.
  TEcwView ecwView;
  int32_t ecwWidth = 0;
  int32_t ecwHeight = 0;
};

}  // namespace polvex
