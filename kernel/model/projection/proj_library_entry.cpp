/*
 * Binds by name the PROJ functions the adapter calls, from a library loaded at run time, and hands
 * out the table of them through LoadedProj.
 */
#include "kernel/model/projection/proj_library_entry.h"

#include "platform/library_loader.h"

namespace polvex {

namespace {

// The library is never unloaded: handles made from it may live until exit.
bool BindProj(void* library, ProjEntryPoints& api) {
  bool complete = true;
  // The bind call comes before && complete so that one missing function does not stop the rest
  // from being bound.
  auto bind = [&](auto& slot, const char* name) { complete = platform::BindEntryPoint(library, name, slot) && complete; };
  bind(api.context_create, "proj_context_create");
  bind(api.context_destroy, "proj_context_destroy");
  bind(api.log_func, "proj_log_func");
  bind(api.create, "proj_create");
  bind(api.normalize_for_visualization, "proj_normalize_for_visualization");
  bind(api.destroy, "proj_destroy");
  bind(api.errno_reset, "proj_errno_reset");
  bind(api.trans, "proj_trans");
  return complete;
}

}  // namespace

const ProjEntryPoints* LoadedProj() { return platform::ProcessLibraryApi<ProjEntryPoints>(PV_PROJ_LIBRARY_NAME, BindProj); }

}  // namespace polvex
