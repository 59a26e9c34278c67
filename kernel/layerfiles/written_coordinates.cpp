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

TWrittenCoordinates::TWrittenCoordinates(const TLayer& layer) {
  const auto& source = layer.Source();
  proj_ = source.workProj ? source.workProj.get() : source.srcProj.get();
  if (source.srcProj && source.workProj && source.srcProj->type != PROJ_PLAIN &&
      source.workProj->type != PROJ_PLAIN && !SameProj(*source.srcProj, *source.workProj)) {
    from_ = CloneProjInfo(*source.srcProj);
    to_ = CloneProjInfo(*source.workProj);
    mode_ = ModeBetween(from_, to_);
  }
  // The bounds come first, for the file's header; the vertices are converted
  // again as each object is written.
  for (const auto& object : layer.Content().objects)
    for (const std::span<const TPointD> part : PartsOf(*object))
      for (const TPointD& pt : part) WidenRectD(bounds_, pt.x, pt.y);
}

const std::vector<std::span<const TPointD>>& TWrittenCoordinates::PartsOf(const TFeatureM& object) {
  parts_.clear();
  if (!Converts()) {
    for (const TPartM& part : object.parts) parts_.emplace_back(part.points.data(), part.points.size());
    return parts_;
  }
  if (converted_.size() < object.parts.size()) converted_.resize(object.parts.size());
  for (size_t p = 0; p < object.parts.size(); ++p) {
    std::vector<TPointD>& points = converted_[p];
    points.assign(object.parts[p].points.begin(), object.parts[p].points.end());
    for (TPointD& pt : points) ConvertPoint(pt.x, pt.y, from_.handle.get(), to_.handle.get(), mode_);
    parts_.emplace_back(points.data(), points.size());
  }
  return parts_;
}

}  // namespace polvex
