// An Office Open XML workbook (a zip archive of XML parts) read by the spreadsheet reader.
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/sheet_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pv::fuzz::ReadSheetFrom(pv::ReadXlsxSheet, "sheet.xlsx", data, size);
  return 0;
}
