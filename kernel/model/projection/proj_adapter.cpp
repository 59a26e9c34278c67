#include "kernel/model/projection/proj_adapter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "kernel/model/projection/proj_library_entry.h"

namespace polvex {

struct ProjHandle {
  std::string definition;
  bool made = false;  // the PROJ objects were tried (made or refused)
  PJ_CONTEXT* context = nullptr;
  PJ* operation = nullptr;
};

namespace {

// Refuses what can be told from the text alone: no "+proj=" value, or any
// "+key=" with nothing after the '='.
bool PlausibleDefinition(std::string_view text) {
  bool hasProjection = false;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view token = text.substr(at, end - at);
    at = end + 1;
    if (token.size() < 2 || token.front() != '+') continue;
    const size_t equals = token.find('=');
    if (equals == std::string_view::npos) continue;
    if (equals + 1 == token.size()) return false;
    if (token.substr(1, equals - 1) == "proj") hasProjection = true;
  }
  return hasProjection;
}

void MakeOperation(ProjHandle& handle) {
  handle.made = true;
  const ProjEntryPoints* proj = LoadedProj();
  if (!proj) return;
  PJ_CONTEXT* context = proj->context_create();
  if (!context) return;
  // Refused definitions are reported through failed conversions, not on standard error.
  proj->log_func(context, nullptr, [](void*, int, const char*) {});
  PJ* created = proj->create(context, handle.definition.c_str());
  if (!created) {
    proj->context_destroy(context);
    return;
  }
  // Operations between coordinate reference systems get the longitude-first,
  // easting-first axis order; a bare PROJ.4 conversion already has it and is kept.
  PJ* operation = proj->normalize_for_visualization(context, created);
  if (operation) {
    proj->destroy(created);
  } else {
    proj->errno_reset(created);
    operation = created;
  }
  handle.context = context;
  handle.operation = operation;
}

ProjUV Transform(ProjUV in, ProjHandle* handle, PJ_DIRECTION direction) {
  if (!handle) return {HUGE_VAL, HUGE_VAL};
  if (!handle->made) MakeOperation(*handle);
  if (!handle->operation) return {HUGE_VAL, HUGE_VAL};
  const ProjEntryPoints* proj = LoadedProj();
  PJ_COORD in4;
  in4.v[0] = in.u;
  in4.v[1] = in.v;
  in4.v[2] = 0;
  in4.v[3] = 0;
  const PJ_COORD out = proj->trans(handle->operation, direction, in4);
  if (!std::isfinite(out.v[0]) || !std::isfinite(out.v[1])) {
    proj->errno_reset(handle->operation);
    return {HUGE_VAL, HUGE_VAL};
  }
  return {out.v[0], out.v[1]};
}

}  // namespace

ProjHandle* pj_init_plus(const char* definition) {
  if (!definition || !PlausibleDefinition(definition)) return nullptr;
  return new ProjHandle{definition};
}

ProjUV pj_fwd(ProjUV lonLatRadians, ProjHandle* handle) { return Transform(lonLatRadians, handle, PJ_FWD); }

ProjUV pj_inv(ProjUV xy, ProjHandle* handle) { return Transform(xy, handle, PJ_INV); }

void pj_free(ProjHandle* handle) {
  if (!handle) return;
  if (handle->operation) {
    const ProjEntryPoints* proj = LoadedProj();
    proj->destroy(handle->operation);
    proj->context_destroy(handle->context);
  }
  delete handle;
}

}  // namespace polvex
