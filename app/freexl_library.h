#pragma once
// freexl, loaded when the first binary workbook is read rather than with the
// program. The entry points the workbook reader uses.
#include <freexl.h>

namespace pv {

struct TFreeXLApi {
  decltype(&freexl_open) open = nullptr;
  decltype(&freexl_close) close = nullptr;
  decltype(&freexl_select_active_worksheet) select_active_worksheet = nullptr;
  decltype(&freexl_worksheet_dimensions) worksheet_dimensions = nullptr;
  decltype(&freexl_get_cell_value) get_cell_value = nullptr;
};

// Loads freexl once (any thread); null when it cannot be loaded or lacks an
// entry point. It stays loaded until the process ends.
const TFreeXLApi* FreeXLApi();

}  // namespace pv
