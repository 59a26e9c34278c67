/*
 * Finds one named stream of a compound file held whole in memory and copies its bytes out. Open
 * checks the header, gathers the FAT from the header's list and the DIFAT chain, and reads the
 * directory through that FAT. Only after that can Stream look the name up in the directory and
 * copy the stream's sectors. Large streams come through the regular FAT; small ones come through
 * the mini FAT, out of the mini stream. Chain walks both kinds of sector and refuses loops and
 * numbers beyond what exists. CompoundFileStream runs Open and then Stream on a fresh object for
 * each call.
 */
#include "app/spreadsheets/sheet_reader_cfb.h"

#include <algorithm>

namespace pv {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr size_t kHeaderBytes = 512;
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoEntry = 0xFFFFFFFF;
constexpr size_t kHeaderFatEntries = 109;
constexpr size_t kEntryBytes = 128;
constexpr size_t kMiniSectorBytes = 64;
constexpr uint64_t kMiniStreamCutoff = 4096;  // smaller streams lie in the mini stream
constexpr uint8_t kStreamEntry = 2;
constexpr uint8_t kRootEntry = 5;
// Reads a chain until its end, however long.
constexpr uint64_t kWholeChain = UINT64_MAX;

// Little-endian, with no bounds check of its own: callers keep `at + 1` (for U32, `at + 3`) inside
// `bytes`.
uint16_t U16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t U32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(U16(bytes, at)) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}

// Folds only a to z; any other character, accented Latin or Cyrillic included, compares as it is,
// so "workbook" matches "Workbook".
char16_t FoldAscii(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

class TCompoundFile {
 public:
  explicit TCompoundFile(std::span<const uint8_t> file) : file_(file) {}

  bool Open();
  std::optional<std::vector<uint8_t>> Stream(std::u16string_view name);

 private:
  // The sector's bytes when the whole sector lies in the file.
  std::optional<std::span<const uint8_t>> Sector(uint32_t sector) const;
  bool ReadFat();
  // `size` bytes (or all, for kWholeChain) of the chain from `start` through
  // `next`, in units of `unit` bytes taken from `units`.
  template <class UnitBytes>
  static std::optional<std::vector<uint8_t>> Chain(uint32_t start, uint64_t size, size_t unit, size_t unitCount,
                                                   const std::vector<uint32_t>& next, UnitBytes unitBytes);
  std::optional<std::vector<uint8_t>> RegularChain(uint32_t start, uint64_t size) const;
  std::optional<std::vector<uint8_t>> MiniChain(uint32_t start, uint64_t size) const;
  std::optional<size_t> FindEntry(std::u16string_view name) const;

  std::span<const uint8_t> file_;
  // These hold version 3's 512-byte sectors until Open reads the header; for version 4 they become
  // 12 and 4096.
  unsigned shift_ = 9;
  size_t sectorBytes_ = 512;
  uint32_t sectorCount_ = 0;  // sectors that begin inside the file
  bool version3_ = true;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  // The whole directory chain, 128 bytes per entry, with entry 0 the root whose fields Stream
  // reads at fixed offsets.
  std::vector<uint8_t> directory_;
  // Filled, together with miniFat_, by Stream only when the stream asked for is small.
  std::vector<uint8_t> miniStream_;
};

bool TCompoundFile::Open() {
  // A file under 512 bytes cannot hold the header, so no header field is read before this check.
  if (file_.size() < kHeaderBytes || !std::equal(std::begin(kSignature), std::end(kSignature), file_.begin()))
    return false;
  const uint16_t major = U16(file_, 0x1A);
  shift_ = U16(file_, 0x1E);
  // The header fields at 0x1C, 0x20 and 0x38 must hold these fixed values, and the sector shift
  // must match the major version: 9 (512-byte sectors) for 3, 12 (4096-byte sectors) for 4.
  if (U16(file_, 0x1C) != 0xFFFE || U16(file_, 0x20) != 6 || U32(file_, 0x38) != 4096 ||
      !((major == 3 && shift_ == 9) || (major == 4 && shift_ == 12)))
    return false;
  version3_ = major == 3;
  sectorBytes_ = size_t{1} << shift_;
  // Sector 0 starts one sector into the file, so a file of one sector or less holds none.
  if (file_.size() <= sectorBytes_) return false;
  // Counts sectors that start inside the file: for a 2000-byte version 3 file, (2000 - 1) / 512 =
  // 3, sectors 0 to 2 at 512, 1024 and 1536. The cap leaves every number from kLastRegularSector
  // up out of range.
  sectorCount_ = static_cast<uint32_t>(std::min<size_t>((file_.size() - 1) / sectorBytes_, kLastRegularSector));
  if (!ReadFat()) return false;
  const auto directory = RegularChain(U32(file_, 0x30), kWholeChain);
  if (!directory || directory->size() < kEntryBytes) return false;
  directory_ = std::move(*directory);
  // Entry 0's type byte must mark it as the root storage, since FindEntry and Stream take the
  // root's links and mini stream from it.
  return directory_[0x42] == kRootEntry;
}

std::optional<std::span<const uint8_t>> TCompoundFile::Sector(uint32_t sector) const {
  if (sector >= sectorCount_) return std::nullopt;
  // The header takes the first sector's place, so sector n begins n + 1 sectors in: sector 2 of a
  // version 3 file at 1536.
  const size_t offset = (static_cast<size_t>(sector) + 1) << shift_;
  // A last sector cut short by the end of the file is refused: in the 2000-byte file, sector 2
  // would end at 2048.
  if (offset + sectorBytes_ > file_.size()) return std::nullopt;
  return file_.subspan(offset, sectorBytes_);
}

bool TCompoundFile::ReadFat() {
  const uint32_t fatSectors = U32(file_, 0x2C);
  // At most one FAT sector per sector in the file, which also bounds the reserve below.
  if (fatSectors == 0 || fatSectors > sectorCount_) return false;
  // The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT
  // sectors that each end with the next one's number.
  std::vector<uint32_t> fatSectorList;
  fatSectorList.reserve(fatSectors);
  for (size_t i = 0; i < kHeaderFatEntries && fatSectorList.size() < fatSectors; ++i)
    fatSectorList.push_back(U32(file_, 0x4C + 4 * i));
  // Each DIFAT sector holds sectorBytes_ / 4 - 1 numbers, then the next DIFAT's number: 127 for
  // 512-byte sectors, so 200 FAT sectors take 109 from the header and 91 from one DIFAT sector.
  const size_t perDifat = sectorBytes_ / 4 - 1;
  uint32_t difat = U32(file_, 0x44);
  for (uint32_t steps = 0; fatSectorList.size() < fatSectors; ++steps) {
    // More DIFAT steps than there are sectors can only be a loop, so the walk stops there; Sector
    // also refuses an end-of-chain or any other out-of-range number.
    const auto sector = steps < sectorCount_ ? Sector(difat) : std::nullopt;
    if (!sector) return false;
    for (size_t i = 0; i < perDifat && fatSectorList.size() < fatSectors; ++i) fatSectorList.push_back(U32(*sector, 4 * i));
    difat = U32(*sector, 4 * perDifat);
  }
  // Each FAT sector gives sectorBytes_ / 4 next-sector numbers in order, so fat_ is indexed by
  // sector number.
  fat_.reserve(fatSectorList.size() * (sectorBytes_ / 4));
  for (const uint32_t fatSector : fatSectorList) {
    const auto sector = Sector(fatSector);
    if (!sector) return false;
    for (size_t at = 0; at < sectorBytes_; at += 4) fat_.push_back(U32(*sector, at));
  }
  return true;
}

template <class UnitBytes>
std::optional<std::vector<uint8_t>> TCompoundFile::Chain(uint32_t start, uint64_t size, size_t unit,
                                                         size_t unitCount, const std::vector<uint32_t>& next,
                                                         UnitBytes unitBytes) {
  // A chain visits each unit at most once.
  const bool whole = size == kWholeChain;
  // A stated size beyond what all the units could hold is refused before anything is reserved for
  // it.
  if (!whole && size > static_cast<uint64_t>(unit) * unitCount) return std::nullopt;
  std::vector<uint8_t> bytes;
  if (!whole) bytes.reserve(static_cast<size_t>(size));
  std::vector<bool> visited(unitCount);
  uint32_t at = start;
  // A whole chain runs to its end marker; a sized one stops once `size` bytes are in, whatever the
  // next link says.
  while (whole ? at != kEndOfChain : bytes.size() < size) {
    // An out-of-range number, one past the table, or one already seen ends the read with nothing;
    // this catches loops, and a chain that reaches kEndOfChain before `size` bytes, since that
    // number is out of range.
    if (at >= unitCount || at >= next.size() || visited[at]) return std::nullopt;
    visited[at] = true;
    const std::optional<std::span<const uint8_t>> piece = unitBytes(at);
    if (!piece) return std::nullopt;
    // Only the last unit is cut: for size 5000 in 512-byte units, nine whole units give 4608 bytes
    // and the tenth gives 392.
    const size_t take = whole ? piece->size() : std::min<size_t>(piece->size(), static_cast<size_t>(size) - bytes.size());
    bytes.insert(bytes.end(), piece->begin(), piece->begin() + static_cast<std::ptrdiff_t>(take));
    at = next[at];
  }
  return bytes;
}

std::optional<std::vector<uint8_t>> TCompoundFile::RegularChain(uint32_t start, uint64_t size) const {
  return Chain(start, size, sectorBytes_, sectorCount_, fat_, [this](uint32_t sector) { return Sector(sector); });
}

std::optional<std::vector<uint8_t>> TCompoundFile::MiniChain(uint32_t start, uint64_t size) const {
  // Only whole 64-byte pieces count, so Chain's range check keeps every subspan below inside
  // miniStream_.
  const size_t miniSectors = miniStream_.size() / kMiniSectorBytes;
  return Chain(start, size, kMiniSectorBytes, miniSectors, miniFat_,
               [this](uint32_t sector) -> std::optional<std::span<const uint8_t>> {
                 return std::span<const uint8_t>(miniStream_).subspan(sector * kMiniSectorBytes, kMiniSectorBytes);
               });
}

// The root storage's entries form a tree through their left, right and
// child links; the root's child is the tree's top.
std::optional<size_t> TCompoundFile::FindEntry(std::u16string_view name) const {
  const size_t entries = directory_.size() / kEntryBytes;
  // The walk starts from the root's child link and, from each entry, follows only the left and
  // right links at 0x44 and 0x48, so only entries directly under the root are searched, with
  // pending as an explicit stack.
  std::vector<uint32_t> pending{U32(directory_, 0x4C)};
  for (size_t visited = 0; !pending.empty();) {
    const uint32_t id = pending.back();
    pending.pop_back();
    if (id == kNoEntry) continue;
    if (id >= entries || ++visited > entries) return std::nullopt;  // out of the directory, or a loop
    const std::span<const uint8_t> entry = std::span<const uint8_t>(directory_).subspan(id * kEntryBytes, kEntryBytes);
    const size_t nameBytes = U16(entry, 0x40);
    // The stored length counts UTF-16 bytes with a terminating null: "Workbook" has 8 characters
    // and needs 18. The 64-byte cap keeps the comparison within the entry's first 64 bytes.
    if (entry[0x42] == kStreamEntry && nameBytes == 2 * (name.size() + 1) && nameBytes <= 64) {
      bool same = true;
      for (size_t i = 0; same && i < name.size(); ++i) same = FoldAscii(U16(entry, 2 * i)) == FoldAscii(name[i]);
      if (same) return id;
    }
    pending.push_back(U32(entry, 0x44));
    pending.push_back(U32(entry, 0x48));
  }
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> TCompoundFile::Stream(std::u16string_view name) {
  const auto id = FindEntry(name);
  if (!id) return std::nullopt;
  const std::span<const uint8_t> entry = std::span<const uint8_t>(directory_).subspan(*id * kEntryBytes, kEntryBytes);
  // Version 3 files may leave anything in the size's high half.
  const uint64_t size = version3_ ? U32(entry, 0x78) : U32(entry, 0x78) | static_cast<uint64_t>(U32(entry, 0x7C)) << 32;
  if (size >= kMiniStreamCutoff) return RegularChain(U32(entry, 0x74), size);
  // A small stream lies in the mini stream: 64-byte sectors in the root
  // entry's chain, linked by the mini FAT.
  const auto miniFatBytes = RegularChain(U32(file_, 0x3C), static_cast<uint64_t>(U32(file_, 0x40)) * sectorBytes_);
  const auto miniStream = RegularChain(U32(directory_, 0x74), U32(directory_, 0x78));
  if (!miniFatBytes || !miniStream) return std::nullopt;
  miniStream_ = std::move(*miniStream);
  miniFat_.resize(miniFatBytes->size() / 4);
  for (size_t i = 0; i < miniFat_.size(); ++i) miniFat_[i] = U32(*miniFatBytes, 4 * i);
  // A zero-size stream comes out empty, but only when the mini FAT and mini stream both read.
  return MiniChain(U32(entry, 0x74), size);
}

}  // namespace

std::optional<std::vector<uint8_t>> CompoundFileStream(std::span<const uint8_t> file, std::u16string_view name) {
  // A fresh object per call, so nothing read from one file carries into the next.
  TCompoundFile compound(file);
  if (!compound.Open()) return std::nullopt;
  return compound.Stream(name);
}

}  // namespace pv
