// A library's file looked at without loading it: the entry points it defines
// (not those it only imports), where the loader would find it, and files that
// are no library of this machine, or are cut short, giving no answer.
#include "platform/library_exports.h"
#include "scoped_env.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <elf.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using platform::FindLibraryFile;
using platform::MissingExports;

constexpr char kProj[] = "/usr/lib/x86_64-linux-gnu/libproj.so.25";

std::string Bytes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const std::string file = dir.filePath(name).toStdString();
  std::ofstream(file, std::ios::binary) << bytes;
  return file;
}

TEST(LibraryExports, DefinedEntryPointsAreFoundAndImportedOrUnknownOnesAreMissing) {
  // libproj defines proj_create and proj_trans; it only imports malloc and sqlite3_open_v2.
  const auto missing =
      MissingExports(kProj, {"proj_create", "malloc", "proj_trans", "sqlite3_open_v2", "proj_no_such_function"});
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(*missing, (std::vector<std::string>{"malloc", "sqlite3_open_v2", "proj_no_such_function"}));
  EXPECT_EQ(MissingExports(kProj, {}), std::vector<std::string>{});
}

// The name's hash table is only a short cut: a library whose table is taken
// away (its section made plain data) answers the same from its symbol table.
TEST(LibraryExports, TheHashTableAndTheWholeSymbolTableGiveTheSameAnswer) {
  const std::vector<std::string> names = {
      "proj_create", "proj_trans", "proj_destroy", "proj_context_create", "proj_errno_string", "proj_info",
      "proj_create_crs_to_crs", "proj_normalize_for_visualization", "proj_trans_generic", "proj_log_level",
      "proj_context_set_search_paths", "proj_get_type", "pj_release", "proj_cleanup", "malloc", "free",
      "sqlite3_open_v2", "curl_easy_init", "proj_", "proj_create ", "", "proj_no_such_function", "_init", "_fini"};
  std::string library = Bytes(kProj);
  Elf64_Ehdr header;
  std::memcpy(&header, library.data(), sizeof header);
  int hashSections = 0;
  for (int i = 0; i < header.e_shnum; ++i) {
    Elf64_Shdr section;
    const std::size_t at = header.e_shoff + static_cast<std::size_t>(i) * sizeof section;
    std::memcpy(&section, library.data() + at, sizeof section);
    if (section.sh_type != SHT_GNU_HASH) continue;
    section.sh_type = SHT_PROGBITS;
    std::memcpy(library.data() + at, &section, sizeof section);
    ++hashSections;
  }
  ASSERT_EQ(hashSections, 1);
  QTemporaryDir dir;
  const auto throughHash = MissingExports(kProj, names);
  const auto throughScan = MissingExports(Write(dir, "no-hash.so", library), names);
  ASSERT_TRUE(throughHash.has_value());
  ASSERT_TRUE(throughScan.has_value());
  EXPECT_EQ(*throughHash, *throughScan);
  EXPECT_EQ(*throughHash, (std::vector<std::string>{"malloc", "free", "sqlite3_open_v2", "curl_easy_init", "proj_",
                                                     "proj_create ", "", "proj_no_such_function", "_init", "_fini"}));
}

TEST(LibraryExports, FilesThatAreNoWholeLibraryOfThisMachineGiveNoAnswer) {
  QTemporaryDir dir;
  const std::string library = Bytes(kProj);
  ASSERT_GT(library.size(), 100000u);
  std::string otherClass = library;
  otherClass[4] = 1;  // ELFCLASS32
  std::string otherMachine = library;
  otherMachine[18] = 40;  // EM_ARM
  std::string sectionsBeyondTheEnd = library;
  sectionsBeyondTheEnd[0x28 + 7] = 0x7f;  // e_shoff far past the file
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"text", "[Map]\nLaysFileName=data\\lays.dat\n"},
      {"header only", library.substr(0, 64)},
      {"cut before its section table", library.substr(0, library.size() / 2)},
      {"32-bit", otherClass},
      {"another machine", otherMachine},
      {"section table beyond the end", sectionsBeyondTheEnd},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(MissingExports(Write(dir, c.name, c.bytes), {"proj_create"}).has_value()) << c.name;
  EXPECT_FALSE(MissingExports(dir.filePath("absent").toStdString(), {"proj_create"}).has_value());
}

TEST(LibraryExports, TheFileIsLookedForWhereTheLoaderLooks) {
  QTemporaryDir empty, folder;
  const std::filesystem::path link = std::filesystem::path(folder.path().toStdString()) / "libproj.so.25";
  std::filesystem::create_symlink(kProj, link);
  {
    // A replaced search path is the only place looked, as for a load.
    ScopedEnv replaced("PV_LIBRARY_PATH", (empty.path() + ":" + folder.path()).toUtf8().constData());
    EXPECT_EQ(FindLibraryFile("Proj.dll"), link.string());
    EXPECT_EQ(FindLibraryFile("NoSuchLibrary.dll"), std::nullopt);
  }
  {
    ScopedEnv replaced("PV_LIBRARY_PATH", empty.path().toUtf8().constData());
    EXPECT_EQ(FindLibraryFile("proj.dll"), std::nullopt);
  }
  ScopedEnv unset("PV_LIBRARY_PATH", nullptr);
  const std::optional<std::string> system = FindLibraryFile("proj.dll");
  ASSERT_TRUE(system.has_value());
  EXPECT_TRUE(std::filesystem::equivalent(*system, kProj)) << *system;
  EXPECT_EQ(FindLibraryFile("NoSuchLibrary.dll"), std::nullopt);
}

}  // namespace
