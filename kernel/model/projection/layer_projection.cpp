// A layer's projection records and the conversion of its objects between them.
#include "kernel/model/projection/layer_projection.h"

#include <cmath>

#include "kernel/model/layer.h"
#include "kernel/model/layer/view_services.h"
#include "kernel/model/projection/unconverted_layer.h"
#include "kernel/model/selection/hit_index.h"

namespace polvex {

namespace {

// Mode 0 takes degrees in and mode 1 gives degrees out, while the handles work in radians.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

bool Converted(const ProjUV& r) { return std::isfinite(r.u) && std::isfinite(r.v); }

// Taking min and max after scaling keeps the box ordered when a factor is negative. For example,
// fx = -1 turns x 2..5 into -5..-2.
void ScaleBox(TRectD& box, double fx, double fy) {
  double x1 = box.xmin * fx, x2 = box.xmax * fx;
  double y1 = box.ymin * fy, y2 = box.ymax * fy;
  box = {std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2), std::fmax(y1, y2)};
}

// An inverted box counts as empty and is left unscaled.
bool IsEmptyBox(const TRectD& box) { return box.xmin > box.xmax || box.ymin > box.ymax; }

// Keeps the x, y of a part's 3-D vertices in step with its points.
void SyncVertices3D(TPartM& part) {
  // Only a buffer of exactly three values per point is synced; any other size is left alone, and z
  // is never touched.
  if (part.vertices3D.size() != part.points.size() * 3) return;
  for (size_t i = 0; i < part.points.size(); ++i) {
    part.vertices3D[3 * i] = part.points[i].x;
    part.vertices3D[3 * i + 1] = part.points[i].y;
  }
}

}  // namespace

// Mode 0 goes from degrees to the target projection, mode 1 from the source projection to degrees,
// and mode 2 from source to target through radians. Any other mode does nothing and reports
// success. A null handle makes the conversion fail.
bool ConvertPoint(double& x, double& y, ProjHandle* from, ProjHandle* to, int mode) {
  ProjUV r{x, y};
  switch (mode) {
    case 0:
      // For example, 180 degrees becomes pi radians before the forward call.
      r = pj_fwd({x * kDegToRad, y * kDegToRad}, to);
      break;
    case 1:
      r = pj_inv({x, y}, from);
      if (Converted(r)) r = {r.u * kRadToDeg, r.v * kRadToDeg};
      break;
    case 2:
      r = pj_inv({x, y}, from);
      if (Converted(r)) r = pj_fwd(r, to);
      break;
    default:
      return true;
  }
  // A point that cannot be converted keeps its coordinates.
  if (!Converted(r)) return false;
  x = r.u;
  y = r.v;
  return true;
}

namespace {

bool ConvertObjects(TLayer& layer, TProjInfo& from, TProjInfo& to, int mode) {
  // Mode 3 (both records in longitude/latitude) needs no conversion and leaves the bounds as they
  // are.
  if (mode == 3) return true;
  ProjHandle* fromHandle = from.handle.get();
  ProjHandle* toHandle = to.handle.get();
  // Checked before anything is touched, so a missing handle leaves objects and bounds unchanged.
  if ((mode == 0 && !toHandle) || (mode == 1 && !fromHandle) || (mode == 2 && (!fromHandle || !toHandle)))
    return false;
  // The extent and every box are rebuilt from the converted points. Objects of type FT_NONE are
  // neither converted nor counted in the extent.
  layer.Bounds().extent = EmptyRectD();
  NoteObjectsChanged(layer);
  for (auto& object : layer.Content().objects) {
    if (object->type == FT_NONE) continue;
    object->box = EmptyRectD();
    for (size_t p = 0; p < object->parts.size(); ++p) {
      TPartM& part = object->parts[p];
      const TPointD anchorBefore = part.points.empty() ? TPointD{0, 0} : part.points.front();
      TRectD running = EmptyRectD();
      for (TPointD& pt : part.points) {
        // A point that fails keeps its old coordinates and still widens the boxes.
        ConvertPoint(pt.x, pt.y, fromHandle, toHandle, mode);
        WidenRectD(layer.Bounds().extent, pt.x, pt.y);
        WidenRectD(running, pt.x, pt.y);
      }
      SyncVertices3D(part);
      if (p == 0 && object->type == FT_TEXT && object->Extras().text && !part.points.empty()) {
        // The text's size follows from its anchor's converted offset points.
        TTextM& text = *object->EditExtras().text;
        const TPointD anchor = part.points.front();
        // Example: an anchor at (10, 20) with height 2 and width 5 converts (10, 22) and (15, 20).
        // The new height and width are their distances from the converted anchor.
        double ux = anchorBefore.x, uy = anchorBefore.y + text.height;
        double rx = anchorBefore.x + text.width, ry = anchorBefore.y;
        ConvertPoint(ux, uy, fromHandle, toHandle, mode);
        ConvertPoint(rx, ry, fromHandle, toHandle, mode);
        WidenRectD(layer.Bounds().extent, ux, uy);
        WidenRectD(layer.Bounds().extent, rx, ry);
        WidenRectD(running, ux, uy);
        WidenRectD(running, rx, ry);
        text.height = std::fabs(uy - anchor.y);
        text.width = std::fabs(rx - anchor.x);
      }
      part.box = running;
      WidenRectD(object->box, running);
    }
  }
  // The empty flag is recomputed, so a layer with no points is marked empty.
  layer.Bounds().extentEmpty = HoldsNoPoint(layer.Bounds().extent) ? 1 : 0;
  return true;
}

}  // namespace

bool TransformFromProj(TLayer& layer, TProjInfo& from) {
  // Converts objects held in `from` into the layer's own record, which is the target.
  if (!layer.Source().srcProj) return false;
  TProjInfo& target = *layer.Source().srcProj;
  int mode;
  // Only a projected target needs its own handle; a longitude/latitude target reads degrees out of
  // `from` alone.
  if (target.type == PROJ_LONGLAT && from.type == PROJ_LONGLAT) {
    mode = 3;
  } else if (target.type == PROJ_LONGLAT) {
    mode = 1;
  } else {
    if (!CreateProj4Handle(target)) return false;
    mode = from.type == PROJ_LONGLAT ? 0 : 2;
  }
  // The result is not checked here, because ConvertObjects refuses a mode whose needed handle is
  // missing.
  CreateProj4Handle(from);
  if (!ConvertObjects(layer, from, target, mode)) return false;
  // inWorkProj is set only after a successful conversion.
  layer.Source().inWorkProj = 1;
  return true;
}

bool TransformToProj(TLayer& layer, TProjInfo& to) {
  if (!layer.Source().srcProj) return false;
  TProjInfo& source = *layer.Source().srcProj;
  // The layer's own record must yield a handle, even in modes that do not use it.
  if (!CreateProj4Handle(source)) return false;
  int mode;
  if (source.type == PROJ_LONGLAT && to.type == PROJ_LONGLAT)
    mode = 3;
  else if (source.type == PROJ_LONGLAT)
    mode = 0;
  else if (to.type == PROJ_LONGLAT)
    mode = 1;
  else
    mode = 2;
  CreateProj4Handle(to);
  if (!ConvertObjects(layer, source, to, mode)) return false;
  layer.Source().inWorkProj = 1;
  return true;
}

// Boxes, extent and text sizes are scaled along with the points rather than rebuilt.
void ScaleObjects(TLayer& layer, double fx, double fy) {
  NoteObjectsChanged(layer);
  for (auto& object : layer.Content().objects) {
    for (TPartM& part : object->parts) {
      for (TPointD& pt : part.points) {
        pt.x *= fx;
        pt.y *= fy;
      }
      SyncVertices3D(part);
      if (!IsEmptyBox(part.box)) ScaleBox(part.box, fx, fy);
    }
    if (!IsEmptyBox(object->box)) ScaleBox(object->box, fx, fy);
    if (object->Extras().text) {
      object->EditExtras().text->width *= fx;
      object->EditExtras().text->height *= fy;
    }
  }
  // The layer's extent follows its objects.
  if (!IsEmptyBox(layer.Bounds().extent)) ScaleBox(layer.Bounds().extent, fx, fy);
}

namespace {

// How a layer's record meets another: the layer had none (it takes the other
// and nothing converts), the two cannot convert (plain units against a
// projection), or both are plain units, or both projections.
enum class ProjMeeting { Adopted, Incompatible, BothPlain, BothProjected };

// A layer without a record takes a copy of the other and reports Adopted, so callers convert
// nothing.
ProjMeeting Meet(std::unique_ptr<TProjInfo>& layerProj, const TProjInfo& other) {
  if (!layerProj) {
    layerProj = std::make_unique<TProjInfo>(CloneProjInfo(other));
    return ProjMeeting::Adopted;
  }
  const bool layerPlain = layerProj->type == PROJ_PLAIN;
  if (layerPlain != (other.type == PROJ_PLAIN)) return ProjMeeting::Incompatible;
  return layerPlain ? ProjMeeting::BothPlain : ProjMeeting::BothProjected;
}

}  // namespace

// Returns 0 when the record was adopted or cannot meet the layer's. Otherwise, objects given in
// proj's terms are brought into the layer's record, which itself stays as it was.
int SetFromProj(TLayer& layer, const TProjInfo& proj) {
  const ProjMeeting meeting = Meet(layer.Source().srcProj, proj);
  if (meeting == ProjMeeting::Adopted || meeting == ProjMeeting::Incompatible) return 0;
  if (meeting == ProjMeeting::BothPlain) {
    if (proj.unitSize != layer.Source().srcProj->unitSize) {
      // Example: a unit size of 1000 against the layer's 1 multiplies every coordinate by 1000.
      const double f = proj.unitSize / layer.Source().srcProj->unitSize;
      ScaleObjects(layer, f, f);
    }
  } else if (!SameProj(*layer.Source().srcProj, proj)) {
    TProjInfo from;
    CopyProjInfo(from, proj);
    // On failure the layer is reported, but the call still returns 1.
    if (!TransformFromProj(layer, from)) ReportUnconvertedLayer(layer);
  }
  return 1;
}

// Moves the layer's objects into proj, then makes proj the layer's record. Returns 0 under the
// same conditions as SetFromProj.
int SetProj(TLayer& layer, const TProjInfo& proj) {
  const ProjMeeting meeting = Meet(layer.Source().srcProj, proj);
  if (meeting == ProjMeeting::Adopted || meeting == ProjMeeting::Incompatible) return 0;
  if (meeting == ProjMeeting::BothPlain) {
    if (proj.unitSize != layer.Source().srcProj->unitSize) {
      // The factor is the inverse of SetFromProj's: moving from a unit size of 1 to 1000 divides
      // coordinates by 1000.
      const double f = layer.Source().srcProj->unitSize / proj.unitSize;
      ScaleObjects(layer, f, f);
      layer.Source().srcProj->unitSize = proj.unitSize;
    }
    return 1;
  }
  if (!SameProj(*layer.Source().srcProj, proj)) {
    TProjInfo to;
    CopyProjInfo(to, proj);
    // Objects that could not be converted keep the record they are in, and
    // the layer says so.
    if (!TransformToProj(layer, to)) {
      // The layer keeps its old record, matching objects that were left unconverted.
      ReportUnconvertedLayer(layer);
      return 1;
    }
  }
  // The record is replaced only after conversion succeeded or was not needed.
  layer.Source().srcProj = std::make_unique<TProjInfo>(CloneProjInfo(proj));
  return 1;
}

void ReadProj(TLayer& layer) {
  TLayerSourceState& source = layer.Source();
  // Clears the working flag and starts from a default record; layers other than pictures and
  // shapefiles keep that default.
  source.inWorkProj = 0;
  source.srcProj = std::make_unique<TProjInfo>();
  if (source.kind == LK_PICTURE) {
    *source.srcProj = MakeProjInfoOfKind(2, 0, kUnitMetre, nullptr, true);
  } else if (source.kind == LK_SHAPEFILE) {
    // A shapefile says nothing of its coordinates: they are taken to be in the
    // view's projection (plain coordinates when the view has none).
    *source.srcProj = MakeProjInfoOfKind(0, 0, kUnitDegrees, ViewMapProjection(layer.View()), true);
  }
}

void InitWorkProj(TLayer& layer) {
  if (!layer.Source().srcProj) {
    // No source record means no working record either.
    layer.Source().workProj.reset();
    return;
  }
  layer.Source().workProj = std::make_unique<TProjInfo>(CloneProjInfo(*layer.Source().srcProj));
}

void InitProj(TLayer& layer, int32_t projKind, int32_t zone, int32_t unitCode, const TProjInfo* viewProj) {
  // Replaces any record already there, without converting objects.
  layer.Source().srcProj = std::make_unique<TProjInfo>(MakeProjInfoOfKind(projKind, zone, unitCode, viewProj, true));
}

}  // namespace polvex
