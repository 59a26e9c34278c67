#pragma once
// Libraries that the system loads by their Windows names ("X.dll" -> libX.so,
// with a table for names that differ), first beside the executable or the
// kernel, then on the system's path. PV_LIBRARY_PATH, when set, replaces
// that search path (a colon-separated list of folders), so a test can make a
// library missing.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class LoadedLibrary {
 public:
  // Null when the library cannot be found or loaded.
  static std::unique_ptr<LoadedLibrary> Load(std::string_view windowsName);
  // Exactly this file, which must be named by its absolute path: nothing is
  // searched. Null when it is named otherwise or cannot be loaded.
  static std::unique_ptr<LoadedLibrary> LoadFile(const std::string& path);
  ~LoadedLibrary();
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  // Null when the library has no such entry point.
  void* Symbol(const char* name) const;
  template <typename Fn>
  Fn Function(const char* name) const {
    return reinterpret_cast<Fn>(Symbol(name));
  }
  const std::string& Path() const { return path_; }

 private:
  LoadedLibrary(void* handle, std::string path);
  void* handle_;
  std::string path_;
};

// A library that stays loaded until the process ends, opened by its file name
// on the system's search path; null when it cannot be loaded.
void* OpenLibraryForProcess(const char* fileName);
// The entry point `name` of a library opened with OpenLibraryForProcess; null
// when it has none. BindEntryPoint stores it in `slot` and says whether it was
// found.
void* SymbolOf(void* library, const char* name);
template <typename Fn>
bool BindEntryPoint(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(SymbolOf(library, name));
  return slot != nullptr;
}
// The record of a library's entry points, made on the first call (from any
// thread): the library is opened with OpenLibraryForProcess and `bind(library,
// api)` fills the record, saying whether all it needs was found. Null when the
// library cannot be loaded or `bind` fails; later calls give the same answer.
template <typename Api>
const Api* ProcessLibraryApi(const char* fileName, bool (*bind)(void* library, Api& api)) {
  static const Api* const loaded = [&]() -> const Api* {
    void* library = OpenLibraryForProcess(fileName);
    if (!library) return nullptr;
    static Api api;
    return bind(library, api) ? &api : nullptr;
  }();
  return loaded;
}

// The folder of the process's main executable (the host program, also when this
// code is in a library it loaded), without a trailing separator; empty when unknown.
std::string ExecutableFolder();

// The file names tried for a Windows library name, in order of preference.
std::vector<std::string> LinuxNamesFor(std::string_view windowsName);
// The folders searched, in order: PV_LIBRARY_PATH's folders when it is set
// (and then nothing else), otherwise the executable's folder and the folder of
// the module holding this code, after which the system's own search follows.
std::vector<std::string> LibrarySearchPath();

}  // namespace platform
