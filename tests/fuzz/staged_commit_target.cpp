// A table's commit record as a killed writer may leave it beside the table,
// or as anyone with the folder may plant it, among staged names that are
// symbolic links or FIFOs: finishing it and clearing abandoned staged sets
// returns, and leaves every file outside the table's own set as it was.
#include "platform/staged_commit.h"
#include "platform/whole_table_read.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct OutsideFile {
  fs::path path;
  std::string bytes;
  mode_t mode;
};

// Files that no commit of the table t.shp may touch: beside it, and outside
// its folder behind staged names that are links.
std::vector<OutsideFile> Outside(const fs::path& root, const fs::path& table) {
  return {{root / "outside", "outside", 0600},
          {root / "outside.shp", "outside table", 0640},
          {table / "u.shp", "another table", 0644},
          {table / "tt.shp", "a longer name", 0644},
          {table / "t", "no extension", 0644},
          {table / "t.txt", "of the table's name, no file of it", 0640}};
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A run that does not return within this ends the process.
  ::alarm(30);
  const fs::path root = pv::fuzz::ScratchFolder();
  const fs::path table = root / "table";
  std::error_code ignored;
  fs::remove_all(table, ignored);
  fs::create_directory(table);
  const std::vector<OutsideFile> outside = Outside(root, table);
  for (const OutsideFile& file : outside) {
    std::ofstream(file.path, std::ios::binary) << file.bytes;
    ::chmod(file.path.c_str(), file.mode);
  }
  // The table, a staged set of it, a set whose staged files are links out of
  // the folder, and a reservation and a partial record that are FIFOs.
  for (const char* name : {"t.shp", "t.dbf", ".t.0badcafe~", ".t.0badcafe~.shp", ".t.0badcafe~.dbf"})
    std::ofstream(table / name) << "x";
  fs::create_symlink(root / "outside", table / ".t.1badcafe~.shp", ignored);
  fs::create_symlink(root / "outside.shp", table / ".t.1badcafe~.dbf", ignored);
  ::mkfifo((table / ".t.2badcafe~").c_str(), 0600);
  ::mkfifo((table / ".t.shp.commit~.part").c_str(), 0600);
  std::ofstream(table / ".t.shp.commit~", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));

  const platform::SetExtensions extensions = {".shp", ".shx", ".dbf", ".cpg"};
  platform::WholeTableRead((table / "t.shp").string(), extensions, std::chrono::milliseconds(100)).Opened();
  platform::RemoveAbandonedStagedSets(platform::TableFilesOf((table / "t.shp").string(), extensions), extensions);

  for (const OutsideFile& file : outside) {
    struct stat status {};
    if (::lstat(file.path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || (status.st_mode & 07777) != file.mode ||
        Bytes(file.path) != file.bytes)
      std::abort();
  }
  ::alarm(0);
  return 0;
}
