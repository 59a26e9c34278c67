#include "app/freexl_library.h"

#include "platform/library_loader.h"

namespace pv {

namespace {

using platform::BindEntryPoint;

const TFreeXLApi* LoadFreeXL() {
  void* library = platform::OpenLibraryForProcess("libfreexl.so.1");
  if (!library) return nullptr;
  static TFreeXLApi api;
  const bool complete = BindEntryPoint(library, "freexl_open", api.open) &&
                        BindEntryPoint(library, "freexl_close", api.close) &&
                        BindEntryPoint(library, "freexl_select_active_worksheet", api.select_active_worksheet) &&
                        BindEntryPoint(library, "freexl_worksheet_dimensions", api.worksheet_dimensions) &&
                        BindEntryPoint(library, "freexl_get_cell_value", api.get_cell_value);
  return complete ? &api : nullptr;
}

}  // namespace

const TFreeXLApi* FreeXLApi() {
  static const TFreeXLApi* const api = LoadFreeXL();
  return api;
}

}  // namespace pv
