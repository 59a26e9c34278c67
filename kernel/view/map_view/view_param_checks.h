#pragma once
// The checks an incoming options record passes before a view takes it.
#include "kernel/include/polvex.h"
#include "kernel/view/map_view/geometry_types.h"

namespace polvex {

// Values that would break the view (non-finite numbers, zero divisors, absurd
// sizes) are replaced by the view's current ones; a centre that is not finite
// becomes `centre`.
void KeepSaneValues(TMapViewParam& p, const TMapViewParam& current, TPointD centre);

}  // namespace polvex
