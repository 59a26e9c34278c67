#pragma once
// The projection calls the kernel makes, over PROJ: a handle from a PROJ.4
// definition text, forward (longitude/latitude in radians -> grid x, y) and
// inverse (grid -> radians), and release. Each handle has its own PROJ context,
// so handles used on different threads never share one; one handle serves one
// caller at a time.
#include <memory>

namespace polvex {

struct ProjHandle;

struct ProjUV {
  double u, v;
};

// Null when the definition is refused.
ProjHandle* pj_init_plus(const char* definition);
// HUGE_VAL in both values when the point cannot be converted.
ProjUV pj_fwd(ProjUV lonLatRadians, ProjHandle* handle);
ProjUV pj_inv(ProjUV xy, ProjHandle* handle);
void pj_free(ProjHandle* handle);

struct ProjHandleDeleter {
  void operator()(ProjHandle* h) const { pj_free(h); }
};
using ProjHandlePtr = std::unique_ptr<ProjHandle, ProjHandleDeleter>;

}  // namespace polvex
