/*
 * Loads the PROJ library once per process and binds its eight functions into a static table, which
 * LoadedProj hands out. The first call does the loading. Later calls return the same pointer,
 * which is null when the library is missing or any function could not be bound.
 */
#include "kernel/model/proj_library_entry.h"

#include "platform/library_loader.h"

namespace polvex {

namespace {

// The library is never unloaded: handles made from it may live until exit.
const ProjEntryPoints* Resolve() {
  void* library = platform::OpenLibraryForProcess(PV_PROJ_LIBRARY_NAME);
  if (!library) return nullptr;
  static ProjEntryPoints api;
  bool complete = true;
  // The bind call comes before the &&, so every name is still tried after one has failed.
  auto bind = [&](auto& slot, const char* name) { complete = platform::BindEntryPoint(library, name, slot) && complete; };
  bind(api.context_create, "proj_context_create");
  bind(api.context_destroy, "proj_context_destroy");
  bind(api.log_func, "proj_log_func");
  bind(api.create, "proj_create");
  bind(api.normalize_for_visualization, "proj_normalize_for_visualization");
  bind(api.destroy, "proj_destroy");
  bind(api.errno_reset, "proj_errno_reset");
  bind(api.trans, "proj_trans");
  return complete ? &api : nullptr;
}

}  // namespace

const ProjEntryPoints* LoadedProj() {
  // Resolve runs from a function-local static initialiser, so it runs once even when several
  // threads make the first call together.
  static const ProjEntryPoints* const api = Resolve();
  return api;
}

}  // namespace polvex
