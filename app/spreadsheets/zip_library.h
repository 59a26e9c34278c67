#pragma once
// libzip, loaded when the first workbook archive is read rather than with
// the program: a start does without it and the libraries it brings. The
// entry points the workbook reader uses.
#include <zip.h>

namespace pv {

struct TZipApi {
  decltype(&zip_open) open = nullptr;
  decltype(&zip_discard) discard = nullptr;
  decltype(&zip_stat_init) stat_init = nullptr;
  decltype(&zip_stat) stat = nullptr;
  decltype(&zip_fopen) fopen = nullptr;
  decltype(&zip_fread) fread = nullptr;
  decltype(&zip_fclose) fclose = nullptr;
};

// Loads libzip once (any thread); null when it cannot be loaded or lacks an
// entry point. It stays loaded until the process ends.
const TZipApi* ZipApi();

}  // namespace pv
