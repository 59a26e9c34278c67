#pragma once
// The PROJ library, loaded at run time by its Windows name "proj.dll" with
// its entry points bound by name. A library without any one of them counts
// as not loaded.
#include <string>

namespace pv {

// The entry points the program binds (PROJ's C interface); all null until
// a load succeeds.
struct TProjEntryPoints {
  void* proj_context_create = nullptr;
  void* proj_context_destroy = nullptr;
  void* proj_create = nullptr;
  void* proj_create_crs_to_crs = nullptr;
  void* proj_normalize_for_visualization = nullptr;
  void* proj_trans = nullptr;
  void* proj_destroy = nullptr;
  void* proj_context_errno = nullptr;
  void* proj_context_errno_string = nullptr;
};

// Loads the library and binds every entry point; true when all are there.
bool LoadProj();
// True once a load has succeeded.
bool IsProjLoaded();
// IsProjLoaded(), or else a load attempt whose success is remembered.
bool Proj4Available();
// What the last load found: the library's path, and "MISSING FUNCTION <name>"
// for each entry point that it lacks (lines joined by CR LF).
std::string ProjLoadReport();
// The bound entry points (all null while not loaded).
const TProjEntryPoints& ProjEntryPoints();

}  // namespace pv
