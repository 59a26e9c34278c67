#pragma once
// Before the mouse reaches the layers' vertices: the mapped geometry store of
// any layer whose file another process has cut is unmapped first, so that a
// hit test or an edit never reads past the end of the file (geometry_store.h).
namespace polvex {

class TMapView;

void UnmapCutGeometryStores(TMapView& view);

}  // namespace polvex
