#pragma once
// The projection calls the kernel makes, over PROJ: a handle from a PROJ.4
// definition text, forward (longitude/latitude in radians -> grid x, y) and
// inverse (grid -> radians), and release. Each handle has its own PROJ context,
// so handles used on different threads never share one; one handle serves one
// caller at a time.
//
// PROJ is loaded, and a handle's PROJ objects are made, on the handle's first
// conversion: layers that never convert a point cost no PROJ start-up (the
// library, its dependencies and its database).
#include <memory>

namespace polvex {

struct ProjHandle;

struct ProjUV {
  double u, v;
};

// Null when the definition is refused at once: no text, no "+proj=" value, or
// a "+key=" with an empty value. A definition PROJ itself refuses later makes
// every conversion of the handle fail.
ProjHandle* pj_init_plus(const char* definition);
// HUGE_VAL in both values when the point cannot be converted (also when PROJ
// cannot be loaded or refuses the handle's definition).
ProjUV pj_fwd(ProjUV lonLatRadians, ProjHandle* handle);
ProjUV pj_inv(ProjUV xy, ProjHandle* handle);
void pj_free(ProjHandle* handle);

struct ProjHandleDeleter {
  void operator()(ProjHandle* h) const { pj_free(h); }
};
using ProjHandlePtr = std::unique_ptr<ProjHandle, ProjHandleDeleter>;

}  // namespace polvex
