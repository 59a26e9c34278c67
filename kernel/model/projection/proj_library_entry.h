#pragma once
// The PROJ entry points the kernel uses, resolved from the PROJ library loaded
// at run time on first need and kept loaded for the rest of the process.
#include <proj.h>

namespace polvex {

struct ProjEntryPoints {
  decltype(&proj_context_create) context_create = nullptr;
  decltype(&proj_context_destroy) context_destroy = nullptr;
  decltype(&proj_log_func) log_func = nullptr;
  decltype(&proj_create) create = nullptr;
  decltype(&proj_normalize_for_visualization) normalize_for_visualization = nullptr;
  decltype(&proj_destroy) destroy = nullptr;
  decltype(&proj_errno_reset) errno_reset = nullptr;
  decltype(&proj_trans) trans = nullptr;
};

// Null when the library or one of the entry points is missing.
const ProjEntryPoints* LoadedProj();

}  // namespace polvex
