// The view's map projection and the conversion of its layers into it.
#include "kernel/view/drawing/view_projection.h"

#include <cmath>

#include "kernel/model/layer.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/view/map_view.h"

namespace polvex {

namespace {

constexpr double kRadToDeg = 57.29577951308232;

bool IsHostKind(int32_t kind) { return kind >= 2 && kind <= 5; }

bool IsVectorLayer(const TLayer& layer) { return !layer.IsRastr(); }

// Converts every vector layer into the record.
void ConvertVectorLayers(TMapView& view, const TProjInfo& proj) {
  for (int32_t i = 0; i < view.LayerCount(); ++i) {
    TLayer& layer = *view.LayerAt(i);
    if (IsVectorLayer(layer)) polvex::SetProj(layer, proj);
  }
}

// The longitude in degrees of a grid point of a record that has an inverse.
bool GridLongitude(const TProjInfo& proj, double x, double y, double& lon) {
  if (!proj.handle || (proj.ellipsoid != ELLPS_KRASOVSKY && proj.ellipsoid != ELLPS_WGS84)) return false;
  const ProjUV r = pj_inv({x, y}, proj.handle.get());
  if (!std::isfinite(r.u)) return false;
  lon = r.u * kRadToDeg;
  return true;
}

// The middle longitude of a layer's extent; false for a layer that does not count.
bool LayerLongitude(const TLayer& layer, double& lon) {
  if (!layer.Source().srcProj || layer.Bounds().extentEmpty) return false;
  const TProjInfo& proj = *layer.Source().srcProj;
  const TRectD& e = layer.Bounds().extent;
  if (proj.type == PROJ_LONGLAT) {
    lon = (e.xmin + e.xmax) / 2.0;
    return std::isfinite(lon);
  }
  if (proj.type != PROJ_TMERC) return false;
  TProjInfo work = CloneProjInfo(proj);
  double west = 0, east = 0;
  if (!GridLongitude(work, e.xmin, e.ymin, west) || !GridLongitude(work, e.xmax, e.ymax, east)) return false;
  lon = (west + east) / 2.0;
  return true;
}

// Puts the record into the zone of the longitude, on the view's ellipsoid:
// a grid of that zone, whatever grid the record held (a Gauss-Krueger zone
// starts at the equator; a UTM zone stays on its side of it).
void MoveIntoZone(TProjInfo& work, int32_t viewEllipsoid, double lon) {
  work.otherGrid = false;
  if (viewEllipsoid == ELLPS_KRASOVSKY) {
    work.zone = GaussKrugerZoneOf(lon);
    GaussKrugerZoneParams(work.zone, work.lon0, work.x0);
    work.y0 = 0;
    work.ellipsoid = ELLPS_KRASOVSKY;
    work.type = PROJ_TMERC;
    work.unitCode = kUnitMetre;
    work.unitSize = UnitToKm(kUnitMetre);
  } else if (viewEllipsoid == ELLPS_WGS84 || viewEllipsoid == ELLPS_INTERNATIONAL) {
    work.zone = UTMZoneOf(lon);
    UTMZoneParams(work.zone, work.lon0, work.x0);
    work.y0 = IsUtmSouthNorthing(work.y0) ? kUtmSouthNorthing : 0;
    work.ellipsoid = ELLPS_WGS84;
    work.type = PROJ_TMERC;
    // A grid cannot be in degrees: such a record moves into metres.
    if (work.unitCode == kUnitDegrees) {
      work.unitCode = kUnitMetre;
      work.unitSize = UnitToKm(kUnitMetre);
    }
  }
}

}  // namespace

TProjInfo MakeProjInfo(int32_t kind, int32_t zone, int32_t units) {
  return MakeProjInfoOfKind(kind, zone, units, nullptr, false);
}

void GetProj(const TMapView& view, int32_t& kind, int32_t& zone, int32_t& units) {
  const TViewProjection& projection = view.Projection();
  if (!projection.has) {
    kind = 0;
    return;
  }
  int32_t recordZone = 0;
  kind = ProjKindOf(projection.proj, recordZone);
  if (kind == 3 || kind == 4) zone = recordZone;
  units = projection.proj.unitCode;
}

int SetProj(TMapView& view, int32_t kind, int32_t zone, int32_t units) {
  if (!IsHostKind(kind)) return 0;
  // A grid must be one of the 60 zones (degrees name none).
  if ((kind == 3 || kind == 4) && units != kUnitDegrees && !IsZoneNumber(zone)) return 0;
  TViewProjection& projection = view.Projection();
  // Plain and earth coordinates are not converted into each other.
  if (projection.has && (projection.proj.type == PROJ_PLAIN) != (kind == 2)) return 0;
  const TProjInfo made = MakeProjInfo(kind, zone, units);
  ConvertVectorLayers(view, made);
  projection.proj = CloneProjInfo(made);
  projection.has = true;
  return 1;
}

int SetFromProj(TMapView& view, int32_t index, int32_t kind, int32_t zone, int32_t units) {
  TLayer* layer = view.LayerAt(index);
  if (!layer || !IsHostKind(kind)) return 0;
  polvex::SetFromProj(*layer, MakeProjInfo(kind, zone, units));
  return 1;
}

void SetBestProj(TMapView& view) {
  TViewProjection& projection = view.Projection();
  if (!projection.has || projection.proj.type == PROJ_PLAIN) return;
  double sum = 0;
  int counted = 0;
  TProjInfo work;
  for (int32_t i = 0; i < view.LayerCount(); ++i) {
    const TLayer& layer = *view.LayerAt(i);
    double lon = 0;
    if (!IsVectorLayer(layer) || !LayerLongitude(layer, lon)) continue;
    sum += lon;
    ++counted;
    CopyProjInfo(work, *layer.Source().srcProj);
  }
  if (counted == 0) return;
  MoveIntoZone(work, projection.proj.ellipsoid, sum / counted);
  InitProjHandle(work);
  ConvertVectorLayers(view, work);
  projection.proj = CloneProjInfo(work);
}

bool ProjectNewLayer(TMapView& view) {
  const TViewProjection& projection = view.Projection();
  if (!projection.has || view.LayerCount() == 0) return false;
  return polvex::SetProj(*view.LayerAt(view.LayerCount() - 1), projection.proj) != 0;
}

void UnifyLayerProjections(TMapView& view) {
  if (view.LayerCount() == 0) return;
  TViewProjection& projection = view.Projection();
  if (!projection.has) {
    // The last vector layer's projection wins.
    for (int32_t i = 0; i < view.LayerCount(); ++i) {
      const TLayer& layer = *view.LayerAt(i);
      if (!IsVectorLayer(layer) || !layer.Source().srcProj) continue;
      projection.proj = CloneProjInfo(*layer.Source().srcProj);
      projection.has = true;
    }
    if (!projection.has) return;
  }
  ConvertVectorLayers(view, projection.proj);
}

void ProjectAddedLayers(TMapView& view) {
  if (ProjectNewLayer(view)) return;
  if (view.LayerCount() == 1) DropMapProjection(view);
  UnifyLayerProjections(view);
}

void DropMapProjection(TMapView& view) { view.Projection() = TViewProjection{}; }

bool MapToGeo(const TMapView& view, double x, double y, double& lat, double& lon) {
  const TViewProjection& projection = view.Projection();
  const TProjInfo& proj = projection.proj;
  if (!projection.has || !proj.handle || (proj.ellipsoid != ELLPS_KRASOVSKY && proj.ellipsoid != ELLPS_WGS84))
    return false;
  const ProjUV r = pj_inv({x, y}, proj.handle.get());
  if (!std::isfinite(r.u) || !std::isfinite(r.v)) return false;
  lon = r.u;
  lat = r.v;
  return true;
}

}  // namespace polvex
