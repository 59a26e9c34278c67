/*
 * Binds the libzip entry points the workbook reader needs from the shared library, sharing one
 * bound table for the process.
 */
#include "app/spreadsheets/zip_library.h"

#include "platform/library_loader.h"

namespace pv {

namespace {

using platform::BindEntryPoint;

bool BindZip(void* library, TZipApi& api) {
  // The && chain stops at the first entry point not found, so a partial table is refused.
  return BindEntryPoint(library, "zip_open", api.open) && BindEntryPoint(library, "zip_discard", api.discard) &&
         BindEntryPoint(library, "zip_stat_init", api.stat_init) && BindEntryPoint(library, "zip_stat", api.stat) &&
         BindEntryPoint(library, "zip_fopen", api.fopen) && BindEntryPoint(library, "zip_fread", api.fread) &&
         BindEntryPoint(library, "zip_fclose", api.fclose);
}

}  // namespace

const TZipApi* ZipApi() { return platform::ProcessLibraryApi<TZipApi>("libzip.so.4", BindZip); }

}  // namespace pv
