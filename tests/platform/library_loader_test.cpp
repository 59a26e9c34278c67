/*
 * Tests a loader that maps a Windows library name to Linux file names and finds the library along
 * a search path. LinuxNamesFor gives the candidate file names and LibrarySearchPath gives the
 * folders to look in. LoadedLibrary::Load finds a library by those names in those folders, while
 * LoadFile takes a path and does no searching. PV_LIBRARY_PATH decides where Load looks, so each
 * test that loads by name first sets or unsets it through ScopedEnv.
 */
#include "platform/library_loader.h"

#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <filesystem>

namespace {

using platform::LibrarySearchPath;
using platform::LinuxNamesFor;
using platform::LoadedLibrary;
using Names = std::vector<std::string>;

// Known libraries map the same in any case, and may get version-suffixed names before the bare one
// (Shapelib to libshp). Other names keep their spelling and gain a lower-case variant. Any folder
// part is dropped, with or without .dll, and an empty name gives no candidates.
TEST(LibraryNames, WindowsNamesMapToLinuxFileNames) {
  const struct {
    const char* windowsName;
    Names expected;
  } cases[] = {
      {"proj.dll", {"libproj.so.25", "libproj.so"}},
      {"PROJ.DLL", {"libproj.so.25", "libproj.so"}},
      {"Shapelib.dll", {"libshp.so.2", "libshp.so.4", "libshp.so"}},
      {"mitab_cdecl.dll", {"libmitab_cdecl.so"}},
      {"Murnel.dll", {"libMurnel.so", "libmurnel.so"}},
      {"velspon", {"libvelspon.so"}},
      {"C:\\Program Files\\Tavrix\\dravlets.dll", {"libdravlets.so"}},
      {"../../etc/evil.dll", {"libevil.so"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinuxNamesFor(c.windowsName), c.expected) << c.windowsName;
}

TEST(LibrarySearch, StartsBesideTheExecutableUnlessTheEnvironmentReplacesIt) {
  {
    ScopedEnv unset("PV_LIBRARY_PATH", nullptr);
    const Names path = LibrarySearchPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), QCoreApplication::applicationDirPath().toStdString());
    // ExecutableFolder must agree with Qt's applicationDirPath, which is the first folder searched
    // when the variable is unset.
    EXPECT_EQ(platform::ExecutableFolder(), path.front());
  }
  // The variable replaces the whole path rather than adding to it: empty entries are dropped and a
  // repeated folder is kept only at its first place, so '/opt/a::/opt/b:/opt/a' gives two folders.
  ScopedEnv replaced("PV_LIBRARY_PATH", "/opt/a::/opt/b:/opt/a");
  EXPECT_EQ(LibrarySearchPath(), (Names{"/opt/a", "/opt/b"}));
}

TEST(LibraryLoading, LoadsByWindowsNameAndBindsEntryPoints) {
  ScopedEnv unset("PV_LIBRARY_PATH", nullptr);
  const auto proj = LoadedLibrary::Load("proj.dll");
  ASSERT_NE(proj, nullptr);
  // With no replacement the system's own copy of proj is expected to be found under one of the
  // names proj.dll maps to.
  EXPECT_NE(proj->Path().find("libproj.so"), std::string::npos) << proj->Path();

  using CreateContext = void* (*)();
  using DestroyContext = void* (*)(void*);
  const auto create = proj->Function<CreateContext>("proj_context_create");
  const auto destroy = proj->Function<DestroyContext>("proj_context_destroy");
  ASSERT_NE(create, nullptr);
  ASSERT_NE(destroy, nullptr);
  void* context = create();
  EXPECT_NE(context, nullptr);
  destroy(context);

  // Symbol returns null both for a name the library lacks and for a null name.
  EXPECT_EQ(proj->Symbol("NoSuchEntryPoint"), nullptr);
  EXPECT_EQ(proj->Symbol(nullptr), nullptr);
  EXPECT_NE(LoadedLibrary::Load("Shapelib.dll"), nullptr);
}

TEST(LibraryLoading, ReplacedSearchPathIsTheOnlyPlaceLooked) {
  QTemporaryDir empty;
  {
    ScopedEnv replaced("PV_LIBRARY_PATH", empty.path().toUtf8().constData());
    // The empty folder is the only place searched, so even a library the system has is not found.
    EXPECT_EQ(LoadedLibrary::Load("proj.dll"), nullptr);
    EXPECT_EQ(LoadedLibrary::Load("NoSuchLibrary.dll"), nullptr);
  }
  {
    ScopedEnv nothing("PV_LIBRARY_PATH", "");
    // An empty value still counts as a replacement: it leaves no folder at all, rather than
    // falling back to the executable's folder.
    EXPECT_EQ(LoadedLibrary::Load("proj.dll"), nullptr);
  }

  // A library placed in a listed folder is found there.
  QTemporaryDir folder;
  const std::filesystem::path link = std::filesystem::path(folder.path().toStdString()) / "libproj.so.25";
  // The link gives the second listed folder a file under proj's first mapped name, so the
  // mixed-case Proj.dll must be found there after the empty folder is passed over.
  std::filesystem::create_symlink("/usr/lib/x86_64-linux-gnu/libproj.so.25", link);
  ScopedEnv replaced("PV_LIBRARY_PATH", (empty.path() + ":" + folder.path()).toUtf8().constData());
  const auto proj = LoadedLibrary::Load("Proj.dll");
  ASSERT_NE(proj, nullptr);
  // (Path() names the file already mapped when the same library was loaded before.)
  EXPECT_TRUE(proj->Path().ends_with("libproj.so.25")) << proj->Path();
  EXPECT_NE(proj->Symbol("proj_create"), nullptr);
}

TEST(LibraryLoading, UnknownLibraryIsNotFound) {
  ScopedEnv unset("PV_LIBRARY_PATH", nullptr);
  EXPECT_EQ(LoadedLibrary::Load("NoSuchLibrary.dll"), nullptr);
}

TEST(LibraryLoading, LoadFileTakesOnlyAnAbsolutePathAndNeverSearches) {
  ScopedEnv unset("PV_LIBRARY_PATH", nullptr);
  const std::string proj = "/usr/lib/x86_64-linux-gnu/libproj.so.25";
  const auto loaded = LoadedLibrary::LoadFile(proj);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->Path(), proj);
  EXPECT_NE(loaded->Symbol("proj_create"), nullptr);

  // Names the system's search would find, and files that are not there.
  QTemporaryDir empty;
  // Bare names, relative paths, empty text and absent files are all refused, even where the
  // dynamic linker itself would resolve the name.
  for (const std::string& path : {std::string("libproj.so.25"), std::string("./libproj.so.25"), std::string(),
                                  empty.path().toStdString() + "/libproj.so.25"})
    EXPECT_EQ(LoadedLibrary::LoadFile(path), nullptr) << path;
}

}  // namespace
