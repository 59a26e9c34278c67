/*
 * Reads a library file's ELF header, section headers and dynamic symbol table straight from disk
 * and tells which wanted names it defines. It uses the GNU hash table when one is linked to that
 * symbol table, and a full scan otherwise. Every read goes through ReadRecords, so a truncated or
 * malformed file yields nothing rather than a read past its end. FindLibraryFile walks the same
 * folders and candidate names as the loader. The program's own search path comes first, then,
 * unless PV_LIBRARY_PATH is set, LD_LIBRARY_PATH and a fixed list of system folders.
 */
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
  // The count is checked by division rather than offset + count * size, so a huge count cannot
  // overflow; e.g. fileSize 100, offset 96 and 8-byte records allow (100-96)/8 = 0 records.
  if (offset > fileSize || count > (fileSize - offset) / sizeof(T)) return std::nullopt;
  std::vector<T> records(static_cast<std::size_t>(count));
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(records.data()), static_cast<std::streamsize>(count * sizeof(T)));
  // A short read, such as a file that shrank after its size was taken, fails the stream and gives
  // nothing.
  if (!in) return std::nullopt;
  return records;
}

// Section headers must have exactly the size of Elf64_Shdr, because the section table is read as
// an array of them.
bool IsSharedObjectOfThisMachine(const Elf64_Ehdr& header) {
  return std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
         header.e_ident[EI_DATA] == ELFDATA2LSB && header.e_type == ET_DYN && header.e_machine == EM_X86_64 &&
         header.e_shentsize == sizeof(Elf64_Shdr);
}

// Undefined symbols (SHN_UNDEF) are names the library imports, not ones it offers; local symbols
// and other types are not entry points either.
bool IsDefinedEntryPoint(const Elf64_Sym& symbol) {
  const unsigned type = ELF64_ST_TYPE(symbol.st_info), binding = ELF64_ST_BIND(symbol.st_info);
  return symbol.st_shndx != SHN_UNDEF && (type == STT_FUNC || type == STT_OBJECT || type == STT_GNU_IFUNC) &&
         (binding == STB_GLOBAL || binding == STB_WEAK);
}

using NameSet = std::set<std::string, std::less<>>;

// The parts of a library file that tell which names it defines.
struct DynamicSymbols {
  // Kept open across every read of one lookup, so DefinesAt can seek back into the file for each
  // candidate record.
  std::ifstream in;
  std::uint64_t fileSize = 0;
  Elf64_Shdr symbols{};  // the dynamic symbol table
  Elf64_Shdr strings{};  // its names
  std::optional<Elf64_Shdr> gnuHash;
  // Whole records only: a trailing partial record is dropped by the division.
  std::uint64_t Count() const { return symbols.sh_size / sizeof(Elf64_Sym); }
};

std::optional<DynamicSymbols> OpenDynamicSymbols(const std::string& file) {
  DynamicSymbols table;
  std::error_code error;
  table.fileSize = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  table.in.open(file, std::ios::binary);
  // A file that could not be opened fails here as well, because reading from a stream that is not
  // open fails.
  const auto header = ReadRecords<Elf64_Ehdr>(table.in, table.fileSize, 0, 1);
  if (!header || !IsSharedObjectOfThisMachine(header->front())) return std::nullopt;
  const auto sections =
      ReadRecords<Elf64_Shdr>(table.in, table.fileSize, header->front().e_shoff, header->front().e_shnum);
  if (!sections) return std::nullopt;
  const auto dynsym = std::find_if(sections->begin(), sections->end(),
                                   [](const Elf64_Shdr& section) { return section.sh_type == SHT_DYNSYM; });
  // sh_link is checked against the section count before it is used as an index into the section
  // table.
  if (dynsym == sections->end() || dynsym->sh_entsize != sizeof(Elf64_Sym) || dynsym->sh_link >= sections->size())
    return std::nullopt;
  table.symbols = *dynsym;
  table.strings = (*sections)[dynsym->sh_link];
  if (table.strings.sh_type != SHT_STRTAB) return std::nullopt;
  const std::uint32_t symbolsIndex = static_cast<std::uint32_t>(dynsym - sections->begin());
  // The hash table counts only when its sh_link points back at this symbol table; if several do,
  // the last one wins.
  for (const Elf64_Shdr& section : *sections)
    if (section.sh_type == SHT_GNU_HASH && section.sh_link == symbolsIndex) table.gnuHash = section;
  return table;
}

// Whether symbol `index` is a defined entry point named `name`; nothing when
// its record or name lies outside the file or its table.
std::optional<bool> DefinesAt(DynamicSymbols& table, std::uint64_t index, std::string_view name) {
  const std::uint64_t offset = table.symbols.sh_offset + index * sizeof(Elf64_Sym);
  const auto symbol = ReadRecords<Elf64_Sym>(table.in, table.fileSize, offset, 1);
  if (!symbol) return std::nullopt;
  if (!IsDefinedEntryPoint(symbol->front())) return false;
  const std::uint64_t at = symbol->front().st_name;
  // A name that would run past the string table is simply no match, not an error.
  if (at >= table.strings.sh_size || table.strings.sh_size - at < name.size() + 1) return false;
  const auto text = ReadRecords<char>(table.in, table.fileSize, table.strings.sh_offset + at, name.size() + 1);
  if (!text) return std::nullopt;
  // Exactly name.size()+1 bytes are read, so a longer name that starts with the wanted one fails
  // the terminator test; e.g. wanted "foo" against "foobar" reads "foo" then 'b'.
  return std::string_view(text->data(), name.size()) == name && text->back() == '\0';
}

// Starts at 5381 and computes h = h*33 + c over unsigned bytes, wrapping at 32 bits.
std::uint32_t GnuHash(std::string_view name) {
  std::uint32_t hash = 5381;
  for (const char c : name) hash = hash * 33 + static_cast<unsigned char>(c);
  return hash;
}

// The wanted names the file defines, looked up in its GNU hash table: only the
// few records a name can be are read. Nothing when the table does not fit its
// section or the symbol table.
std::optional<NameSet> DefinedThroughHash(DynamicSymbols& table, const NameSet& wanted) {
  // Only called when gnuHash is set.
  const Elf64_Shdr& section = *table.gnuHash;
  const auto head = ReadRecords<std::uint32_t>(table.in, table.fileSize, section.sh_offset, 4);
  if (!head) return std::nullopt;
  // The four header words are the bucket count, the first hashed symbol's index, the number of
  // Bloom words and the Bloom shift; the Bloom filter itself is skipped.
  const std::uint64_t buckets = (*head)[0], first = (*head)[1], bloomWords = (*head)[2];
  const std::uint64_t count = table.Count();
  if (buckets == 0 || first > count) return std::nullopt;
  // Buckets follow the 16-byte header and the 8-byte Bloom words, then come the chain words, one
  // per symbol from `first`; e.g. 3 buckets and 2 Bloom words put buckets at 32 and chains at 44.
  const std::uint64_t bucketsAt = 16 + bloomWords * 8, chainsAt = bucketsAt + buckets * 4;
  // The whole chain array must fit the section before any of it is read.
  if (chainsAt + (count - first) * 4 > section.sh_size) return std::nullopt;
  const auto bucketTable =
      ReadRecords<std::uint32_t>(table.in, table.fileSize, section.sh_offset + bucketsAt, buckets);
  const auto chains =
      ReadRecords<std::uint32_t>(table.in, table.fileSize, section.sh_offset + chainsAt, count - first);
  if (!bucketTable || !chains) return std::nullopt;
  NameSet defined;
  for (const std::string& name : wanted) {
    const std::uint32_t hash = GnuHash(name);
    // A bucket gives the first symbol index with that hash. An index below `first` (such as 0)
    // means an empty bucket, and the bound on count stops a chain that runs past the table.
    for (std::uint64_t index = (*bucketTable)[hash % buckets]; index >= first && index < count; ++index) {
      const std::uint32_t link = (*chains)[index - first];
      // The low bit of each chain word marks the chain's end, so hashes are compared without it;
      // an equal hash still needs the name read and checked.
      if ((link | 1) == (hash | 1)) {
        const std::optional<bool> found = DefinesAt(table, index, name);
        // A record outside the file makes the whole answer nothing, never a partial set.
        if (!found) return std::nullopt;
        if (*found) {
          defined.insert(name);
          break;
        }
      }
      if (link & 1) break;  // the chain's last record
    }
  }
  return defined;
}

// The wanted names the file defines, from a walk over its whole symbol table.
std::optional<NameSet> DefinedThroughScan(DynamicSymbols& table, const NameSet& wanted) {
  const auto symbols = ReadRecords<Elf64_Sym>(table.in, table.fileSize, table.symbols.sh_offset, table.Count());
  const auto strings = ReadRecords<char>(table.in, table.fileSize, table.strings.sh_offset, table.strings.sh_size);
  if (!symbols || !strings) return std::nullopt;
  NameSet defined;
  for (const Elf64_Sym& symbol : *symbols) {
    if (!IsDefinedEntryPoint(symbol) || symbol.st_name >= strings->size()) continue;
    const char* name = strings->data() + symbol.st_name;
    // strnlen is bounded by the rest of the table, so an unterminated last name is never read
    // beyond it.
    const std::size_t length = strnlen(name, strings->size() - symbol.st_name);
    if (length == strings->size() - symbol.st_name) continue;  // not ended inside the table
    if (const std::string_view text(name, length); wanted.contains(text)) defined.emplace(text);
  }
  return defined;
}

// The names the file's dynamic symbol table defines, among `wanted`.
std::optional<NameSet> DefinedAmong(const std::string& file, const NameSet& wanted) {
  std::optional<DynamicSymbols> table = OpenDynamicSymbols(file);
  if (!table) return std::nullopt;
  // The hash path reads only a few records per name; the scan reads the whole symbol and string
  // tables at once.
  if (table->gnuHash) return DefinedThroughHash(*table, wanted);
  return DefinedThroughScan(*table, wanted);
}

bool IsFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Folders are outermost: every name is tried in one folder before the next folder, as
// LoadedLibrary::Load does.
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
      // A colon at position 0 means an empty entry (leading or doubled colon), which is skipped;
      // e.g. "a::b" gives "a" and "b".
      if (colon != 0) folders.emplace_back(rest.substr(0, colon));
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // The fixed system folders always come after LD_LIBRARY_PATH's.
  for (std::string_view folder : kSystemLibraryFolders) folders.emplace_back(folder);
  return folders;
}

}  // namespace

std::optional<std::vector<std::string>> MissingExports(const std::string& file, const std::vector<std::string>& names) {
  // The set only serves the lookup; the answer follows `names`, so a name listed twice and missing
  // appears twice.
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
  // When PV_LIBRARY_PATH is set, its folders are the whole search.
  if (std::getenv("PV_LIBRARY_PATH")) return std::nullopt;
  return FirstIn(SystemSearchPath(), names);
}

}  // namespace platform
