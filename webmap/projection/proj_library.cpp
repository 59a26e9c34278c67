/*
 * Loads PROJ at run time and binds its C entry points by name into a TProjApi.
 * ResolveProjEntryPoints holds the single list of names. Load feeds it real symbol lookups, while
 * ProjEntryPointNames feeds it a recording lookup so that LooksLoadable can check the file's
 * exports without loading it. A process-wide TProjBinding backs the free functions, and a
 * successful Load is kept under its mutex.
 */
#include "webmap/projection/proj_library.h"

#include "platform/library_exports.h"
#include "platform/library_loader.h"
#include "webmap/util/debug_print.h"

#include <optional>
#include <vector>

namespace pv {
namespace {

template <typename Fn>
void Bind(const std::function<void*(const char*)>& lookup, const char* name, Fn& slot,
          std::string& report, bool& complete) {
  // The cast turns the untyped symbol into the slot's function-pointer type. A null lookup leaves
  // the slot null and marks the set incomplete, but binding goes on so that the report lists every
  // missing name.
  slot = reinterpret_cast<Fn>(lookup(name));
  if (!slot) {
    report += "\r\nMISSING FUNCTION ";
    report += name;
    complete = false;
  }
}

// The names ResolveProjEntryPoints binds, in its order.
std::vector<std::string> ProjEntryPointNames() {
  // The recording lookup returns null for every name, so the resolver reports all of them missing;
  // only the collected names are kept.
  std::vector<std::string> names;
  TProjApi api;
  std::string report;
  ResolveProjEntryPoints(
      [&names](const char* name) -> void* {
        names.emplace_back(name);
        return nullptr;
      },
      api, report);
  return names;
}

}  // namespace

bool ResolveProjEntryPoints(const std::function<void*(const char*)>& lookup, TProjApi& api,
                            std::string& report) {
  bool complete = true;
  Bind(lookup, "proj_context_create", api.context_create, report, complete);
  Bind(lookup, "proj_context_destroy", api.context_destroy, report, complete);
  Bind(lookup, "proj_log_level", api.log_level, report, complete);
  Bind(lookup, "proj_create", api.create, report, complete);
  Bind(lookup, "proj_create_crs_to_crs_from_pj", api.create_crs_to_crs_from_pj, report, complete);
  Bind(lookup, "proj_normalize_for_visualization", api.normalize_for_visualization, report,
       complete);
  Bind(lookup, "proj_trans", api.trans, report, complete);
  Bind(lookup, "proj_destroy", api.destroy, report, complete);
  Bind(lookup, "proj_errno", api.errno_of, report, complete);
  Bind(lookup, "proj_errno_reset", api.errno_reset, report, complete);
  Bind(lookup, "proj_context_errno", api.context_errno, report, complete);
  Bind(lookup, "proj_context_errno_string", api.context_errno_string, report, complete);
  // Any missing name clears the whole table, so no partly filled set is returned.
  if (!complete) api = TProjApi{};
  return complete;
}

TProjBinding::TProjBinding(std::string windowsName) : windowsName_(std::move(windowsName)) {}

TProjBinding::~TProjBinding() = default;

bool TProjBinding::Load() {
  std::lock_guard lock(mutex_);
  // After a success, later calls return at once; a failed load is tried again on the next call.
  if (loaded_) return true;
  report_.clear();
  auto library = platform::LoadedLibrary::Load(windowsName_);
  if (!library) {
    report_ = "loadLibrary failed";
    DebugPrint(QStringLiteral("loadLibrary failed"));
    return false;
  }
  DebugPrint(QStringLiteral("loadLibrary successful"));
  // The report starts with the library path, and the resolver appends any missing names to it. On
  // failure the library goes out of scope at the return below, and the fields stay unset.
  report_ = library->Path();
  DebugPrint(QStringLiteral("Library was successfully loaded"));
  DebugPrint(QStringLiteral("Attempting to set function pointers"));
  TProjApi api;
  const platform::LoadedLibrary& lib = *library;
  if (!ResolveProjEntryPoints([&lib](const char* name) { return lib.Symbol(name); }, api,
                              report_))
    return false;
  // api_ and library_ are set only after every entry point has resolved, and the library is kept
  // so that the bound pointers stay valid.
  api_ = api;
  library_ = std::move(library);
  loaded_ = true;
  return true;
}

bool TProjBinding::LooksLoadable() const {
  const std::optional<std::string> file = platform::FindLibraryFile(windowsName_);
  if (!file) return false;
  const std::optional<std::vector<std::string>> missing = platform::MissingExports(*file, ProjEntryPointNames());
  // Not loadable when the exports cannot be read or when any name is missing.
  return missing && missing->empty();
}

bool TProjBinding::IsLoaded() const {
  std::lock_guard lock(mutex_);
  return loaded_;
}

const TProjApi* TProjBinding::Api() const {
  std::lock_guard lock(mutex_);
  return loaded_ ? &api_ : nullptr;
}

std::string TProjBinding::LoadReport() const {
  std::lock_guard lock(mutex_);
  return report_;
}

TProjBinding& ProgramProjBinding() {
  static TProjBinding binding;
  return binding;
}

bool LoadProj() { return ProgramProjBinding().Load(); }

bool IsProjLoaded() { return ProgramProjBinding().IsLoaded(); }

bool ProjLooksLoadable() { return ProgramProjBinding().LooksLoadable(); }

// Attempts a load on every call until one succeeds.
bool Proj4Available() { return LoadProj(); }

const TProjApi* ProjApi() { return ProgramProjBinding().Api(); }

}  // namespace pv
