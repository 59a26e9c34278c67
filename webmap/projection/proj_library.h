#pragma once
// PROJ, loaded at run time from "proj.dll" by its Windows name and bound by
// name. The binding resolves the entry points of PROJ's current C interface
// (contexts, CRS-to-CRS transforms in longitude/latitude order); a missing one
// counts as a failed load.
#include <proj.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class LoadedLibrary;
}

namespace pv {

struct TProjApi {
  decltype(&proj_context_create) context_create = nullptr;
  decltype(&proj_context_destroy) context_destroy = nullptr;
  decltype(&proj_log_level) log_level = nullptr;
  decltype(&proj_create) create = nullptr;
  decltype(&proj_create_crs_to_crs_from_pj) create_crs_to_crs_from_pj = nullptr;
  decltype(&proj_normalize_for_visualization) normalize_for_visualization = nullptr;
  decltype(&proj_trans) trans = nullptr;
  decltype(&proj_destroy) destroy = nullptr;
  decltype(&proj_errno) errno_of = nullptr;
  decltype(&proj_errno_reset) errno_reset = nullptr;
  decltype(&proj_context_errno) context_errno = nullptr;
  decltype(&proj_context_errno_string) context_errno_string = nullptr;
};

// Fills the entry points through the lookup; each missing one is added to the
// report as CR LF "MISSING FUNCTION " + name. True when none is missing.
bool ResolveProjEntryPoints(const std::function<void*(const char*)>& lookup, TProjApi& api,
                            std::string& report);

// One loaded PROJ library. Once loaded it stays loaded for the binding's life,
// because transforms made from it keep pointers into it.
class TProjBinding {
 public:
  explicit TProjBinding(std::string windowsName = "proj.dll");
  ~TProjBinding();
  TProjBinding(const TProjBinding&) = delete;
  TProjBinding& operator=(const TProjBinding&) = delete;

  // Loads the library and resolves the entry points; true when all are there.
  bool Load();
  // Whether the library's file is where Load looks first and exports every
  // entry point, told from the file without loading it (nor its many
  // dependencies); false when that cannot be told.
  bool LooksLoadable() const;
  bool IsLoaded() const;
  // Null until loaded.
  const TProjApi* Api() const;
  // The library's path on success, "loadLibrary failed" when it is missing,
  // and the missing entry points.
  std::string LoadReport() const;

 private:
  std::string windowsName_;
  mutable std::mutex mutex_;
  std::unique_ptr<platform::LoadedLibrary> library_;
  TProjApi api_;
  bool loaded_ = false;
  std::string report_;
};

// The program's binding of "proj.dll".
TProjBinding& ProgramProjBinding();
bool LoadProj();
bool IsProjLoaded();
bool ProjLooksLoadable();
// True once a load has succeeded; otherwise tries to load.
bool Proj4Available();
// The program's PROJ entry points; null while PROJ is not loaded.
const TProjApi* ProjApi();

}  // namespace pv
