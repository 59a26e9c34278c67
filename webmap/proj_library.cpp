/*
 * Loads the PROJ library once and keeps it, with its bound entry points, in one function-local
 * state shared by every function here. A failed attempt leaves all entry points null and a report
 * of what was found.
 */
#include "webmap/proj_library.h"

#include "platform/library_loader.h"

#include <memory>
#include <utility>

namespace pv {
namespace {

struct ProjState {
  std::unique_ptr<platform::LoadedLibrary> library;
  TProjEntryPoints entryPoints;
  std::string report;
  bool loaded = false;
};

ProjState& State() {
  static ProjState state;
  return state;
}

struct EntryPointSlot {
  const char* name;
  // A pointer to the member to fill, so one loop binds every entry point; a new entry point needs
  // a field and a row here.
  void* TProjEntryPoints::*slot;
};

constexpr EntryPointSlot kEntryPoints[] = {
    {"proj_context_create", &TProjEntryPoints::proj_context_create},
    {"proj_context_destroy", &TProjEntryPoints::proj_context_destroy},
    {"proj_create", &TProjEntryPoints::proj_create},
    {"proj_create_crs_to_crs", &TProjEntryPoints::proj_create_crs_to_crs},
    {"proj_normalize_for_visualization", &TProjEntryPoints::proj_normalize_for_visualization},
    {"proj_trans", &TProjEntryPoints::proj_trans},
    {"proj_destroy", &TProjEntryPoints::proj_destroy},
    {"proj_context_errno", &TProjEntryPoints::proj_context_errno},
    {"proj_context_errno_string", &TProjEntryPoints::proj_context_errno_string},
};

}  // namespace

bool LoadProj() {
  ProjState& state = State();
  if (state.loaded) return true;
  // Cleared first so that the report describes only this attempt.
  state.entryPoints = {};
  state.report.clear();
  auto library = platform::LoadedLibrary::Load("proj.dll");
  if (!library) {
    state.report = "loadLibrary failed";
    return false;
  }
  state.report = library->Path();
  TProjEntryPoints bound;
  bool complete = true;
  // Every name is tried even after one is missing, so the report lists all the missing ones.
  for (const EntryPointSlot& entry : kEntryPoints) {
    bound.*entry.slot = library->Symbol(entry.name);
    if (!(bound.*entry.slot)) {
      state.report += std::string("\r\nMISSING FUNCTION ") + entry.name;
      complete = false;
    }
  }
  if (!complete) return false;
  state.library = std::move(library);
  state.entryPoints = bound;
  state.loaded = true;
  return true;
}

bool IsProjLoaded() { return State().loaded; }

// A failed load is not remembered: each call made while unloaded tries again.
bool Proj4Available() { return IsProjLoaded() || LoadProj(); }

std::string ProjLoadReport() { return State().report; }

const TProjEntryPoints& ProjEntryPoints() { return State().entryPoints; }

}  // namespace pv
