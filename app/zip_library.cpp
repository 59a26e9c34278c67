/*
 * Loads libzip at run time once per process and binds its seven entry points into one static
 * table. ZipApi gives that table, or null when the library or any entry point is missing.
 */
#include "app/zip_library.h"

#include "platform/library_loader.h"

namespace pv {

namespace {

using platform::BindEntryPoint;

const TZipApi* LoadZip() {
  void* library = platform::OpenLibraryForProcess("libzip.so.4");
  if (!library) return nullptr;
  static TZipApi api;
  const bool complete = BindEntryPoint(library, "zip_open", api.open) &&
                        BindEntryPoint(library, "zip_discard", api.discard) &&
                        BindEntryPoint(library, "zip_stat_init", api.stat_init) &&
                        BindEntryPoint(library, "zip_stat", api.stat) &&
                        BindEntryPoint(library, "zip_fopen", api.fopen) &&
                        BindEntryPoint(library, "zip_fread", api.fread) &&
                        BindEntryPoint(library, "zip_fclose", api.fclose);
  return complete ? &api : nullptr;
}

}  // namespace

const TZipApi* ZipApi() {
  // The function-local static loads on the first call only; a failure is remembered and never
  // tried again.
  static const TZipApi* const api = LoadZip();
  return api;
}

}  // namespace pv
