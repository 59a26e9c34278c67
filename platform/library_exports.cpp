#include "platform/library_exports.h"

#include "platform/library_loader.h"

#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

namespace platform {

namespace {

// The system's library folders of this machine, in the order its loader's cache lists them.
constexpr std::string_view kSystemLibraryFolders[] = {
    "/usr/local/lib/x86_64-linux-gnu", "/usr/local/lib", "/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu",
    "/lib64", "/usr/lib64", "/lib", "/usr/lib"};

// `count` records of T at `offset`, read only when they lie inside the file.
template <typename T>
std::optional<std::vector<T>> ReadRecords(std::ifstream& in, std::uint64_t fileSize, std::uint64_t offset,
                                          std::uint64_t count) {
  if (offset > fileSize || count > (fileSize - offset) / sizeof(T)) return std::nullopt;
  std::vector<T> records(static_cast<std::size_t>(count));
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(records.data()), static_cast<std::streamsize>(count * sizeof(T)));
  if (!in) return std::nullopt;
  return records;
}

bool IsSharedObjectOfThisMachine(const Elf64_Ehdr& header) {
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_type == ET_DYN && header.e_machine == EM_X86_64 &&
         header.e_shentsize == sizeof(Elf64_Shdr);
}

bool IsDefinedEntryPoint(const Elf64_Sym& symbol) {
  const unsigned type = ELF64_ST_TYPE(symbol.st_info), binding = ELF64_ST_BIND(symbol.st_info);
  return symbol.st_shndx != SHN_UNDEF && (type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC) &&
         (binding == STB_GLOBAL || binding == STB_WEAK);
}

using NameSet = std::set<std::string, std::less<>>;

// The names the file's dynamic symbol table defines, among `wanted`.
std::optional<NameSet> DefinedAmong(const std::string& file, const NameSet& wanted) {
  std::error_code error;
  const std::uint64_t fileSize = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  const auto header = ReadRecords<Elf64_Ehdr>(in, fileSize, 0, 1);
  if (!header || !IsSharedObjectOfThisMachine(header->front())) return std::nullopt;
  const auto sections = ReadRecords<Elf64_Shdr>(in, fileSize, header->front().e_shoff, header->front().e_shnum);
  if (!sections) return std::nullopt;
  const auto dynsym = std::find_if(sections->begin(), sections->end(),
                                   [](const Elf64_Shdr& section) { return section.sh_type == SHT_DYNSYM; });
  if (dynsym == sections->end() || dynsym->sh_entsize != sizeof(Elf64_Sym) || dynsym->sh_link >= sections->size())
    return std::nullopt;
  const Elf64_Shdr& strtab = (*sections)[dynsym->sh_link];
  if (strtab.sh_type != SHT_STRTAB) return std::nullopt;
  const auto symbols = ReadRecords<Elf64_Sym>(in, fileSize, dynsym->sh_offset, dynsym->sh_size / sizeof(Elf64_Sym));
  const auto strings = ReadRecords<char>(in, fileSize, strtab.sh_offset, strtab.sh_size);
  if (!symbols || !strings) return std::nullopt;
  NameSet defined;
  for (const Elf64_Sym& symbol : *symbols) {
    if (!IsDefinedEntryPoint(symbol) || symbol.st_name >= strings->size()) continue;
    const char* name = strings->data() + symbol.st_name;
    const std::size_t length = strnlen(name, strings->size() - symbol.st_name);
    if (length == strings->size() - symbol.st_name) continue;  // not ended inside the table
    if (const std::string_view text(name, length); wanted.contains(text)) defined.emplace(text);
  }
  return defined;
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> FirstIn(const std::vector<std::string>& folders, const std::vector<std::string>& names) {
  for (const std::string& folder : folders)
    for (const std::string& name : names)
      if (std::string file = (std::filesystem::path(folder) / name).string(); IsFile(file)) return file;
  return std::nullopt;
}

std::vector<std::string> SystemSearchPath() {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("LD_LIBRARY_PATH")) {
    std::string_view rest(path);
    while (!rest.empty()) {
      const std::size_t colon = rest.find(':');
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  for (std::string_view folder : kSystemLibraryFolders) folders.emplace_back(folder);
  return folders;
}

}  // namespace

std::optional<std::vector<std::string>> MissingExports(const std::string& file, const std::vector<std::string>& names) {
  const NameSet wanted(names.begin(), names.end());
  const std::optional<NameSet> defined = DefinedAmong(file, wanted);
  if (!defined) return std::nullopt;
  std::vector<std::string> missing;
  for (const std::string& name : names)
    if (!defined->contains(name)) missing.push_back(name);
  return missing;
}

std::optional<std::string> FindLibraryFile(std::string_view windowsName) {
  const std::vector<std::string> names = LinuxNamesFor(windowsName);
  if (std::optional<std::string> file = FirstIn(LibrarySearchPath(), names)) return file;
  if (std::getenv("PV_LIBRARY_PATH")) return std::nullopt;
  return FirstIn(SystemSearchPath(), names);
}

}  // namespace platform
