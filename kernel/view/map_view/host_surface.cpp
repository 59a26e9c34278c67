// The client rectangle a host gives a hostless view.
#include "kernel/view/map_view/host_surface.h"

#include "kernel/view/map_view.h"

namespace polvex {

void SetClientRect(TMapView& view, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  THostSurface& surface = view.Surface();
  surface.clientLeft = left;
  surface.clientTop = top;
  surface.clientRight = right;
  surface.clientBottom = bottom;
  surface.clientRectSet = true;
}

}  // namespace polvex
