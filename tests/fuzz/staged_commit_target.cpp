// A table's commit record as a killed writer may leave it beside the table,
// or as anyone with the folder may plant it: finished only where it names the
// table's own staged set, never a file outside it.
#include "platform/staged_commit.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <fstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The table, a staged set of it, and the record.
  const std::string table = pv::fuzz::WriteScratchFile("t.shp", data, 0).string();
  const std::string folder = pv::fuzz::ScratchFolder().string() + "/";
  for (const char* name : {".t.0badcafe~", ".t.0badcafe~.shp", ".t.0badcafe~.dbf"}) std::ofstream(folder + name) << "x";
  pv::fuzz::WriteScratchFile(".t.shp.commit~", data, size);
  platform::FinishStagedCommit(table);
  platform::RemoveAbandonedStagedSets(folder, "t", ".shp");
  return 0;
}
