#pragma once
// Binary workbooks built byte by byte, for the reader's tests: BIFF8 records,
// a workbook stream of a globals part and one worksheet, and a compound file
// that holds the stream, each open to being damaged on purpose.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pv::test {

std::string Le16(uint16_t value);
std::string Le32(uint32_t value);
std::string LeDouble(double value);

std::string BiffRecord(uint16_t type, std::string_view data);
// A cell record's start: row, column and format 0.
std::string CellHead(uint16_t row, uint16_t column);

// The workbook stream: the globals (BOF, `globals`, the one worksheet's
// BOUNDSHEET, padding, EOF), then the worksheet (BOF, the DIMENSION of
// `rows` and `columns`, `cells`, EOF). The padding makes the stream too large
// for the compound file's mini stream.
std::string BiffWorkbook(std::string_view globals, std::string_view cells, uint32_t rows = 16, uint16_t columns = 8);

// Where the compound file keeps what a test may damage.
inline constexpr size_t kFatOffset = 512;                          // FAT entries, 4 bytes each
inline constexpr size_t kStreamEntryOffset = 1024 + 128;           // the "Workbook" directory entry
inline constexpr size_t kStreamStartOffset = kStreamEntryOffset + 0x74;
inline constexpr size_t kStreamSizeOffset = kStreamEntryOffset + 0x78;
inline constexpr uint32_t kFirstStreamSector = 2;

// A version 3 compound file whose root storage holds `stream` as "Workbook":
// the FAT in sector 0, the directory in sector 1, the stream from sector 2 on.
std::string CompoundFile(std::string_view stream);

// Overwrites four bytes of `bytes` at `offset`.
void PutLe32(std::string& bytes, size_t offset, uint32_t value);

}  // namespace pv::test
