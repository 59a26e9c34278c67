/*
 * Builds test workbooks from little-endian helpers. BiffRecord frames each record as type, 16-bit
 * length and data; BiffWorkbook lays out a padded globals part whose BOUNDSHEET holds the
 * worksheet's offset, then the worksheet. CompoundFile wraps that stream in 512-byte sectors: the
 * FAT in sector 0, the directory in sector 1, the stream from kFirstStreamSector on. Tests then
 * damage chosen bytes with PutLe32 at the declared offsets.
 */
#include "crafted_xls.h"

#include <bit>

namespace pv::test {

namespace {

constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kPadding = 0x0862, kDimension = 0x0200;
constexpr size_t kSector = 512;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;

std::string Bof(uint16_t part) { return BiffRecord(kBof, Le16(0x0600) + Le16(part) + Le16(0x0DBB) + Le16(0x07CC) + Le32(0) + Le32(6)); }

// A 128-byte entry: the name in UTF-16LE at the start, then its byte length, type and colour at
// 0x40. Two free ids and `child` follow at 0x44, and the start sector and size at 0x74.
std::string DirectoryEntry(std::u16string_view name, uint8_t type, uint32_t child, uint32_t start, uint32_t size) {
  std::string entry(128, '\0');
  for (size_t i = 0; i < name.size(); ++i) {
    entry[2 * i] = static_cast<char>(name[i] & 0xFF);
    entry[2 * i + 1] = static_cast<char>(name[i] >> 8);
  }
  // The length counts a terminator: "Workbook" has 8 characters, so it is 2 × (8 + 1) = 18; an
  // empty name gets 0.
  const std::string nameBytes = name.empty() ? Le16(0) : Le16(static_cast<uint16_t>(2 * (name.size() + 1)));
  entry.replace(0x40, 2, nameBytes);
  entry[0x42] = static_cast<char>(type);
  entry[0x43] = 1;  // black
  entry.replace(0x44, 12, Le32(kFree) + Le32(kFree) + Le32(child));
  entry.replace(0x74, 8, Le32(start) + Le32(size));
  return entry;
}

}  // namespace

std::string Le16(uint16_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

std::string Le32(uint32_t value) { return Le16(static_cast<uint16_t>(value)) + Le16(static_cast<uint16_t>(value >> 16)); }

std::string LeDouble(double value) {
  const auto bits = std::bit_cast<uint64_t>(value);
  return Le32(static_cast<uint32_t>(bits)) + Le32(static_cast<uint32_t>(bits >> 32));
}

std::string BiffRecord(uint16_t type, std::string_view data) {
  // The length is written in 16 bits, so `data` must stay under 65536 bytes to be framed
  // correctly.
  return Le16(type) + Le16(static_cast<uint16_t>(data.size())) + std::string(data);
}

std::string CellHead(uint16_t row, uint16_t column) { return Le16(row) + Le16(column) + Le16(0); }

std::string BiffWorkbook(std::string_view globals, std::string_view cells, uint32_t rows, uint16_t columns) {
  std::string head = Bof(0x0005) + std::string(globals);
  const std::string boundSheetName("\x01\x00s", 3);  // "s": one character, one byte each
  // The BOUNDSHEET record is a 4-byte header, a 4-byte offset, 2 zero bytes and the 3-byte name:
  // 13 bytes.
  const size_t boundSheetBytes = 4 + 6 + boundSheetName.size();
  std::string padding;
  while (head.size() + boundSheetBytes + padding.size() + 4 < 4096) padding += BiffRecord(kPadding, std::string(1000, '\0'));
  // The worksheet's BOF follows the globals' EOF directly, so its offset is the globals' full
  // size.
  const size_t sheetAt = head.size() + boundSheetBytes + padding.size() + 4;
  head += BiffRecord(kBoundSheet, Le32(static_cast<uint32_t>(sheetAt)) + std::string(2, '\0') + boundSheetName);
  head += padding + BiffRecord(kEof, {});
  const std::string dimension = BiffRecord(kDimension, Le32(0) + Le32(rows) + Le16(0) + Le16(columns) + Le16(0));
  return head + Bof(0x0010) + dimension + std::string(cells) + BiffRecord(kEof, {});
}

std::string CompoundFile(std::string_view stream) {
  const size_t streamSectors = (stream.size() + kSector - 1) / kSector;
  std::string header(kSector, '\0');
  header.replace(0, 8, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
  header.replace(0x18, 8, Le16(0x3E) + Le16(3) + Le16(0xFFFE) + Le16(9));
  header.replace(0x20, 2, Le16(6));
  header.replace(0x2C, 12, Le32(1) + Le32(1) + Le32(0));  // one FAT sector, the directory at 1
  // The 4096 here is the same size BiffWorkbook pads its stream up to.
  header.replace(0x38, 20, Le32(4096) + Le32(kEndOfChain) + Le32(0) + Le32(kEndOfChain) + Le32(0));
  // Only the first of the header's 109 FAT slots is used; it points at sector 0.
  for (size_t i = 0; i < 109; ++i) header.replace(0x4C + 4 * i, 4, Le32(i == 0 ? 0 : kFree));
  // Entry 0 marks sector 0 as FAT and entry 1 ends the one-sector directory. Each stream sector
  // then points to the next: with 3 stream sectors, entries 2, 3 and 4 hold 3, 4 and the end mark.
  std::string fat = Le32(kFatSector) + Le32(kEndOfChain);
  for (size_t i = 0; i < streamSectors; ++i)
    fat += Le32(i + 1 == streamSectors ? kEndOfChain : static_cast<uint32_t>(kFirstStreamSector + i + 1));
  while (fat.size() < kSector) fat += Le32(kFree);
  std::string directory = DirectoryEntry(u"Root Entry", 5, 1, kEndOfChain, 0) +
                          DirectoryEntry(u"Workbook", 2, kFree, kFirstStreamSector, static_cast<uint32_t>(stream.size()));
  // Two empty entries make the directory 4 × 128 = 512 bytes, one whole sector.
  directory += DirectoryEntry({}, 0, kFree, 0, 0) + DirectoryEntry({}, 0, kFree, 0, 0);
  std::string body(stream);
  // The stream is zero-padded to whole sectors, while its entry keeps the unpadded size.
  body.resize(streamSectors * kSector, '\0');
  return header + fat + directory + body;
}

void PutLe32(std::string& bytes, size_t offset, uint32_t value) { bytes.replace(offset, 4, Le32(value)); }

}  // namespace pv::test
