#pragma once
// The records of a BIFF8 workbook stream (the "Workbook" stream of an .xls):
// each a type, a length and that many bytes, a long one carried on in the
// CONTINUE records after it. Every read is checked against the record's end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pv {

inline constexpr uint16_t kBiffContinue = 0x003C;

struct TBiffRecord {
  uint16_t type = 0;
  std::span<const uint8_t> data;
};

// Walks the records from a place in the stream.
class TBiffRecords {
 public:
  TBiffRecords(std::span<const uint8_t> stream, size_t at) : stream_(stream), at_(at) {}
  // The next record; false at the end of the stream or when the record runs
  // past it (Damaged tells which).
  bool Next(TBiffRecord& record);
  // The next record's type, without going on; 0 when there is none.
  uint16_t NextType() const;
  bool Damaged() const { return damaged_; }

 private:
  std::span<const uint8_t> stream_;
  size_t at_;
  bool damaged_ = false;
};

// A record's data, with the CONTINUE records that carry it on when asked
// for, read in order. A read past the end gives zeros and makes the reader
// fail for good (Ok).
class TBiffReader {
 public:
  explicit TBiffReader(std::span<const uint8_t> data) : current_(data) {}
  // Takes the CONTINUE records that follow into this record's data.
  void TakeContinues(TBiffRecords& records);

  uint8_t U8();
  uint16_t U16();
  uint32_t U32();
  double F64();
  void Skip(size_t count);
  // A string as BIFF8 writes it (XLUnicodeString; with its runs and phonetic
  // data when `rich`, as in the shared strings): its characters into `text`.
  // A string cut by a CONTINUE goes on after a byte of new flags.
  void String(bool rich, std::u16string& text);
  bool Ok() const { return ok_; }
  bool AtEnd() const { return at_ == current_.size() && next_ == continues_.size(); }

 private:
  // Moves into the next CONTINUE when the current one is used up; false
  // when there is none.
  bool NextPiece();
  std::span<const uint8_t> current_;
  size_t at_ = 0;
  std::vector<std::span<const uint8_t>> continues_;
  size_t next_ = 0;
  bool ok_ = true;
};

}  // namespace pv
