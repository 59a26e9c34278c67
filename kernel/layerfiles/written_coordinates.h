#pragma once
// The coordinates a layer is written to a file in: its objects' vertices
// converted from the record they are held in (srcProj) into the layer's
// working record (workProj, the file's), on copies, so the layer's own
// objects never move.
#include <vector>

#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/projection/proj_info.h"

namespace polvex {

class TLayer;

struct TWrittenCoordinates {
  // Per object, per part, the vertices as written.
  std::vector<std::vector<std::vector<TPointD>>> parts;
  TRectD bounds = EmptyRectD();
  // The record the file is written in (null: the layer has none).
  const TProjInfo* proj = nullptr;
};

TWrittenCoordinates WrittenCoordinates(const TLayer& layer);

}  // namespace polvex
