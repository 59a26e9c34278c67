#pragma once
// The map projection of a view: the record every vector layer is converted
// into, how the view gets it (from its first vector layers or from the host),
// the best zone for the layers' mean longitude, and map points to geographic
// coordinates.
#include <cstdint>

#include "kernel/model/projection/proj_info.h"

namespace polvex {

class TMapView;

// What the view holds: whether it has a map projection, and the record.
struct TViewProjection {
  bool has = false;
  TProjInfo proj;
};

// A record for a host's (kind, zone, units): kinds 2 plain, 3 Gauss-Krueger on
// Krasovsky, 4 UTM on WGS 84, 5 geographic; earth records get their handle.
TProjInfo MakeProjInfo(int32_t kind, int32_t zone, int32_t units);

// Kind 0 without a map projection; the zone is written for kinds 3 and 4 only
// (a grid that is not exactly a zone is kind 1), the units for every kind but 0.
void GetProj(const TMapView& view, int32_t& kind, int32_t& zone, int32_t& units);
// Converts every vector layer into the record of (kind, zone, units), which
// becomes the view's. 0, with nothing changed, for a kind other than 2-5, for
// a Gauss-Krueger or UTM grid whose zone is not one of 1-60, and for a change
// between plain and earth coordinates.
int SetProj(TMapView& view, int32_t kind, int32_t zone, int32_t units);
// Declares the layer's objects to be in the record of (kind, zone, units) and
// converts them into the layer's own. 0 for a bad index or a kind other than 2-5.
int SetFromProj(TMapView& view, int32_t index, int32_t kind, int32_t zone, int32_t units);
// Moves an earth view into the zone of its vector layers' mean longitude.
void SetBestProj(TMapView& view);

// Converts the last layer into the map projection; false without one or when
// the layer refused.
bool ProjectNewLayer(TMapView& view);
// Without a map projection the view takes the last vector layer's; then every
// vector layer is converted into it.
void UnifyLayerProjections(TMapView& view);
// The projection handling after layers were added: the newest layer is
// converted, or (when that fails) a lone layer's refused projection is dropped
// and the layers are unified.
void ProjectAddedLayers(TMapView& view);
// The view has no map projection afterwards.
void DropMapProjection(TMapView& view);

// Latitude and longitude in radians of a map point; false unless the view has
// a Gauss-Krueger or UTM projection with a handle.
bool MapToGeo(const TMapView& view, double x, double y, double& lat, double& lon);

}  // namespace polvex
