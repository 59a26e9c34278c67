/*
 * Tests FindFileNoCase, which turns a Windows-style path into the path of an existing file by
 * matching each name without regard to case and accepting backslashes. The fixture builds a
 * temporary tree in which Twins holds two files whose names differ only in case. Each case pairs a
 * path with its expected result, and nullopt stands where no regular file exists. The second test
 * moves the current folder and checks that relative paths are resolved from it and come back
 * relative.
 */
#include "platform/file_lookup.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "support/current_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::FindFileNoCase;

class FileLookup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = fs::path(dir.path().toStdString());
    fs::create_directories(root / "Custsymb");
    fs::create_directories(root / "Maps" / "Town");
    fs::create_directories(root / "Twins");
    for (const char* file : {"Custsymb/Flag.BMP", "Maps/Town/params.txt", "Twins/flag.BMP", "Twins/FLAG.bmp"})
      std::ofstream(root / file) << "x";
  }
  QTemporaryDir dir;
  fs::path root;
};

TEST_F(FileLookup, WindowsPathsFindFilesWhateverTheCase) {
  const std::string r = root.string();
  const struct {
    std::string path;
    std::optional<fs::path> expected;
  } cases[] = {
      {r + "/Custsymb/Flag.BMP", root / "Custsymb/Flag.BMP"},
      {r + "\\custsymb\\flag.bmp", root / "Custsymb/Flag.BMP"},
      {r + "/MAPS/town/PARAMS.TXT", root / "Maps/Town/params.txt"},
      {r + "/Maps/./Town/../../CUSTSYMB//flag.bmp", root / "Maps/./Town/../../Custsymb/Flag.BMP"},
      // Of two names that differ only in case the first in byte order.
      {r + "/twins/Flag.bmp", root / "Twins/FLAG.bmp"},
      {r + "/twins/flag.BMP", root / "Twins/flag.BMP"},
      {r + "/Custsymb/absent.bmp", std::nullopt},
      {r + "/Custsymb", std::nullopt},  // a folder is not a file
      {r + "/Custsymb/Flag.BMP/inner", std::nullopt},
      {r + "/Nowhere/Flag.BMP", std::nullopt},
      {"", std::nullopt},
  };
  // The path found keeps the . and .. steps as they were written and only replaces the names with
  // their case on disk, as the fourth case shows.
  for (const auto& c : cases) EXPECT_EQ(FindFileNoCase(c.path), c.expected) << c.path;
}

TEST_F(FileLookup, RelativePathsStartAtTheCurrentFolder) {
  const pv_test::ScopedCurrentFolder inMaps(root / "Maps");
  EXPECT_EQ(FindFileNoCase("..\\CUSTSYMB\\flag.bmp"), fs::path("../Custsymb/Flag.BMP"));
  EXPECT_EQ(FindFileNoCase("town\\params.txt"), fs::path("Town/params.txt"));
  // Custsymb lies beside Maps, not inside it, so from Maps it is not found.
  EXPECT_EQ(FindFileNoCase("Custsymb\\flag.bmp"), std::nullopt);
}

}  // namespace
