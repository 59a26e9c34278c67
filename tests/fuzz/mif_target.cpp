// MapInfo tables through the table stand-in: the bytes up to the first NUL
// as a .MIF, the rest as its .MID; the table is read with every call the
// kernel makes and written again as a .TAB in its own coordinate system.
#include "shims/mitab/mitab_cdecl.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/shims/table_copy.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint8_t* split = std::find(data, data + size, uint8_t{0});
  const auto mif = pv::fuzz::WriteScratchFile("table.mif", data, static_cast<size_t>(split - data));
  const size_t rest = split == data + size ? 0 : static_cast<size_t>(data + size - split - 1);
  pv::fuzz::WriteScratchFile("table.mid", rest ? split + 1 : data, rest);

  mitab_handle table = mitab_c_open(mif.c_str());
  if (!table) return 0;
  mitab_c_get_feature_count(table);
  mitab_c_get_mif_coordsys(table);
  mitab_c_get_proj_definition(table);
  unsigned char record[184];
  std::memcpy(record, mitab_c_get_projinfo(table), sizeof record);

  // The writer refuses to create over a table that is there, so the last
  // input's copy goes first: otherwise only the first input is ever written.
  for (const char* extension : {".tab", ".map", ".dat", ".id", ".ind"}) {
    std::error_code ignored;
    std::filesystem::remove(pv::fuzz::ScratchFolder() / (std::string("copy") + extension), ignored);
  }
  const std::string copy = (pv::fuzz::ScratchFolder() / "copy.tab").string();
  if (mitab_handle written = mitab_c_create(copy.c_str(), "tab", "", 1e6, -1e6, 1e6, -1e6)) {
    mitab_c_set_projinfo(written, record);
    shim_test::CopyTable(table, written);
    mitab_c_close(written);
  }
  mitab_c_close(table);
  return 0;
}
