#pragma once
// The views this library made and has not freed. A handle that is not among
// them (stale, foreign or null) finds no view, so the interface refuses it.
#include "kernel/include/polvex.h"

#include <memory>

namespace polvex {

class TMapView;

// Takes ownership of a new view and returns its handle (null for null).
PvMapView* AdoptView(std::unique_ptr<TMapView> view);
// The view behind a handle that the library made and has not freed, or null.
TMapView* LiveView(PvMapView* handle);
// As LiveView, but only while the view is set up (not torn down by DeInit).
TMapView* ActiveView(PvMapView* handle);
// Frees a live view, tearing it down first when the host did not.
void FreeView(PvMapView* handle);

}  // namespace polvex
