/*
 * Turns a Windows library name into candidate Linux file names and opens the first one dlopen
 * accepts. It searches the program's own folders, or only PV_LIBRARY_PATH's folders when that is
 * set, before falling back to the system loader's own search by bare name. Each library is held in
 * a LoadedLibrary that closes its handle when destroyed. Its recorded path is the file the loader
 * actually mapped when dlinfo can tell.
 */
#include "platform/library_loader.h"

#include "platform/ascii_text.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {
namespace {

struct NameMapping {
  std::string_view windowsName;  // lower case
  std::array<std::string_view, 3> linuxNames;
};

// Libraries whose Linux file names do not follow "X.dll" -> "libX.so".
// Versioned names first: the unversioned link exists only with the -dev package.
constexpr NameMapping kNameTable[] = {
    {"shapelib.dll", {"libshp.so.2", "libshp.so.4", "libshp.so"}},
    {"proj.dll", {"libproj.so.25", "libproj.so", ""}},
};

// Only the file name counts: a folder in the name never widens the search.
std::string_view FileNamePart(std::string_view name) {
  // Both separators count, so "C:\\bin\\proj.dll" and "x/proj.dll" both become "proj.dll".
  const std::size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

std::string FolderOf(const std::string& file) {
  std::error_code error;
  // Symlinks are resolved; on error the empty folder is later dropped by AddOnce.
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(file, error);
  return error ? std::string() : canonical.parent_path().string();
}

// The folder of the module (executable or shared library) this code is linked into.
std::string ThisModuleFolder() {
  Dl_info info{};
  // dladdr on this function's own address gives the file of the module it was loaded from.
  if (dladdr(reinterpret_cast<void*>(&ThisModuleFolder), &info) == 0 || !info.dli_fname) return {};
  return FolderOf(info.dli_fname);
}

void AddOnce(std::vector<std::string>& list, std::string item) {
  // Empty items are dropped and duplicates keep their first place, so each folder is tried once.
  if (!item.empty() && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(std::move(item));
}

const char* ReplacedSearchPath() { return std::getenv("PV_LIBRARY_PATH"); }

// RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here and not at a
// later call; RTLD_LOCAL keeps the library's symbols from serving later loads.
void* Open(const std::string& fileOrName) { return dlopen(fileOrName.c_str(), RTLD_NOW | RTLD_LOCAL); }

std::string LoadedFileOf(void* handle, const std::string& fallback) {
  link_map* map = nullptr;
  // The link map's name can be empty; the name that was passed to dlopen is kept then.
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) return map->l_name;
  return fallback;
}

}  // namespace

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : exe.parent_path().string();
}

std::vector<std::string> LinuxNamesFor(std::string_view windowsName) {
  const std::string_view fileName = FileNamePart(windowsName);
  const std::string lower = AsciiLowered(fileName);
  for (const NameMapping& mapping : kNameTable) {
    // Table names are compared with the lowered file name, so "PROJ.DLL" matches "proj.dll".
    if (mapping.windowsName != lower) continue;
    std::vector<std::string> names;
    for (std::string_view name : mapping.linuxNames)
      if (!name.empty()) names.emplace_back(name);
    return names;
  }
  std::string_view base = fileName;
  // Only a ".dll" ending with something before it is cut; e.g. "Foo.DLL" gives "libFoo.so" then
  // "libfoo.so", and the second is skipped when both are equal.
  if (lower.size() > 4 && lower.ends_with(".dll")) base.remove_suffix(4);
  if (base.empty()) return {};
  std::vector<std::string> names;
  AddOnce(names, "lib" + std::string(base) + ".so");
  AddOnce(names, "lib" + AsciiLowered(base) + ".so");
  return names;
}

std::vector<std::string> LibrarySearchPath() {
  std::vector<std::string> folders;
  if (const char* replaced = ReplacedSearchPath()) {
    std::string_view rest(replaced);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      // Empty entries from doubled or trailing colons are dropped by AddOnce.
      AddOnce(folders, std::string(rest.substr(0, colon)));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    // A replaced search path also leaves out the executable's and this module's folders.
    return folders;
  }
  AddOnce(folders, ExecutableFolder());
  AddOnce(folders, ThisModuleFolder());
  return folders;
}

std::unique_ptr<LoadedLibrary> LoadedLibrary::Load(std::string_view windowsName) {
  const std::vector<std::string> names = LinuxNamesFor(windowsName);
  for (const std::string& folder : LibrarySearchPath()) {
    for (const std::string& name : names) {
      const std::string file = (std::filesystem::path(folder) / name).string();
      // A missing file is skipped quietly; a file that exists but fails to open moves the search
      // on to the next candidate.
      if (access(file.c_str(), F_OK) != 0) continue;
      if (void* handle = Open(file))
        return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle, LoadedFileOf(handle, file)));
    }
  }
  // The system's own search (ld.so.cache, LD_LIBRARY_PATH) comes last, and
  // only while PV_LIBRARY_PATH does not replace the search path.
  if (ReplacedSearchPath()) return nullptr;
  for (const std::string& name : names) {
    // A bare name without a slash makes dlopen use its own search, including ld.so.cache and
    // LD_LIBRARY_PATH.
    if (void* handle = Open(name))
      return std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle, LoadedFileOf(handle, name)));
  }
  return nullptr;
}

std::unique_ptr<LoadedLibrary> LoadedLibrary::LoadFile(const std::string& path) {
  // Relative paths are refused, so the result never depends on the working directory or on
  // dlopen's search.
  if (!std::filesystem::path(path).is_absolute()) return nullptr;
  void* handle = Open(path);
  return handle ? std::unique_ptr<LoadedLibrary>(new LoadedLibrary(handle, path)) : nullptr;
}

LoadedLibrary::LoadedLibrary(void* handle, std::string path) : handle_(handle), path_(std::move(path)) {}

LoadedLibrary::~LoadedLibrary() { dlclose(handle_); }

void* LoadedLibrary::Symbol(const char* name) const {
  if (!name) return nullptr;
  return dlsym(handle_, name);
}

// Returns a raw handle with no owner; unlike LoadedLibrary, nothing here closes it.
void* OpenLibraryForProcess(const char* fileName) { return dlopen(fileName, RTLD_NOW | RTLD_LOCAL); }

void* SymbolOf(void* library, const char* name) { return dlsym(library, name); }

}  // namespace platform
