#pragma once
// A look at a shared library without loading it: where the loader would find
// it and which entry points its file exports. Loading a library with many
// dependencies costs far more than this look, which a program can take first
// and leave the load for later.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The names among `names` that the file does not export as defined functions
// or objects (its dynamic symbol table). Nothing when the file cannot be read
// or is no 64-bit little-endian ELF shared object of this machine with a
// dynamic symbol table, or when its tables do not fit inside it.
std::optional<std::vector<std::string>> MissingExports(const std::string& file, const std::vector<std::string>& names);

// The file LoadedLibrary::Load would try first for the Windows name: in the
// folders of LibrarySearchPath, then (unless PV_LIBRARY_PATH replaces the
// search) in LD_LIBRARY_PATH's folders and the system's library folders.
// Nothing when no such file exists there.
std::optional<std::string> FindLibraryFile(std::string_view windowsName);

}  // namespace platform
