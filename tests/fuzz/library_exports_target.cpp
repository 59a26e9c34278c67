// A library file as the start-up finds it before loading it: its entry
// points looked up in its dynamic symbol table.
#include "platform/library_exports.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = pv::fuzz::WriteScratchFile("libproj.so", data, size).string();
  platform::MissingExports(file, {"proj_create", "proj_trans", "proj_destroy", ""});
  return 0;
}
