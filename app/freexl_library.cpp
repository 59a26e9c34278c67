/*
 * Loads freexl on first request and binds the five entry points the workbook reader calls.
 */
#include "app/freexl_library.h"

#include "platform/library_loader.h"

namespace pv {

namespace {

using platform::BindEntryPoint;

// True only when every entry point binds. The && chain stops at the first missing one, leaving the
// later fields null.
bool BindFreeXL(void* library, TFreeXLApi& api) {
  return BindEntryPoint(library, "freexl_open", api.open) && BindEntryPoint(library, "freexl_close", api.close) &&
         BindEntryPoint(library, "freexl_select_active_worksheet", api.select_active_worksheet) &&
         BindEntryPoint(library, "freexl_worksheet_dimensions", api.worksheet_dimensions) &&
         BindEntryPoint(library, "freexl_get_cell_value", api.get_cell_value);
}

}  // namespace

const TFreeXLApi* FreeXLApi() { return platform::ProcessLibraryApi<TFreeXLApi>("libfreexl.so.1", BindFreeXL); }

}  // namespace pv
