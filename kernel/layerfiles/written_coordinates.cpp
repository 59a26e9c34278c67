// Vertices of a layer converted into the record its file is written in.
#include "kernel/layerfiles/written_coordinates.h"

#include "kernel/model/layer.h"
#include "kernel/model/projection/layer_projection.h"

namespace polvex {

namespace {

// The conversion mode of ConvertPoint from one record into another; 3 when nothing converts.
int ModeBetween(const TProjInfo& from, const TProjInfo& to) {
  if (from.type == PROJ_LONGLAT && to.type == PROJ_LONGLAT) return 3;
  if (from.type == PROJ_LONGLAT) return 0;
  if (to.type == PROJ_LONGLAT) return 1;
  return 2;
}

}  // namespace

TWrittenCoordinates WrittenCoordinates(const TLayer& layer) {
  TWrittenCoordinates written;
  written.proj = layer.Source().workProj ? layer.Source().workProj.get() : layer.Source().srcProj.get();
  TProjInfo from, to;
  int mode = 3;
  if (layer.Source().srcProj && layer.Source().workProj && layer.Source().srcProj->type != PROJ_PLAIN && layer.Source().workProj->type != PROJ_PLAIN &&
      !SameProj(*layer.Source().srcProj, *layer.Source().workProj)) {
    from = CloneProjInfo(*layer.Source().srcProj);
    to = CloneProjInfo(*layer.Source().workProj);
    mode = ModeBetween(from, to);
  }
  written.parts.reserve(layer.Content().objects.size());
  for (const auto& object : layer.Content().objects) {
    std::vector<std::vector<TPointD>>& parts = written.parts.emplace_back();
    parts.reserve(object->parts.size());
    for (const TPartM& part : object->parts) {
      std::vector<TPointD>& points = parts.emplace_back(part.points);
      for (TPointD& pt : points) {
        if (mode != 3) ConvertPoint(pt.x, pt.y, from.handle.get(), to.handle.get(), mode);
        WidenRectD(written.bounds, pt.x, pt.y);
      }
    }
  }
  return written;
}

}  // namespace polvex
