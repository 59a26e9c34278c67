#include "kernel/model/proj_adapter.h"

#include <proj.h>

#include <cmath>

namespace polvex {

struct ProjHandle {
  PJ_CONTEXT* context = nullptr;
  PJ* operation = nullptr;
};

ProjHandle* pj_init_plus(const char* definition) {
  if (!definition) return nullptr;
  PJ_CONTEXT* context = proj_context_create();
  if (!context) return nullptr;
  // Refused definitions are reported through the null handle, not on standard error.
  proj_log_func(context, nullptr, [](void*, int, const char*) {});
  PJ* created = proj_create(context, definition);
  if (!created) {
    proj_context_destroy(context);
    return nullptr;
  }
  // Operations between coordinate reference systems get the longitude-first,
  // easting-first axis order; a bare PROJ.4 conversion already has it and is kept.
  PJ* operation = proj_normalize_for_visualization(context, created);
  if (operation) {
    proj_destroy(created);
  } else {
    proj_errno_reset(created);
    operation = created;
  }
  return new ProjHandle{context, operation};
}

namespace {

ProjUV Transform(ProjUV in, ProjHandle* handle, PJ_DIRECTION direction) {
  if (!handle) return {HUGE_VAL, HUGE_VAL};
  const PJ_COORD out = proj_trans(handle->operation, direction, proj_coord(in.u, in.v, 0, 0));
  if (!std::isfinite(out.v[0]) || !std::isfinite(out.v[1])) {
    proj_errno_reset(handle->operation);
    return {HUGE_VAL, HUGE_VAL};
  }
  return {out.v[0], out.v[1]};
}

}  // namespace

ProjUV pj_fwd(ProjUV lonLatRadians, ProjHandle* handle) { return Transform(lonLatRadians, handle, PJ_FWD); }

ProjUV pj_inv(ProjUV xy, ProjHandle* handle) { return Transform(xy, handle, PJ_INV); }

void pj_free(ProjHandle* handle) {
  if (!handle) return;
  proj_destroy(handle->operation);
  proj_context_destroy(handle->context);
  delete handle;
}

}  // namespace polvex
