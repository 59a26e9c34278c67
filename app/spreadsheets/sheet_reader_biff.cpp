/*
 * Reads BIFF8 streams. TBiffRecords cuts a stream into records, each a little-endian 2-byte type,
 * a 2-byte length and the data. Once a record is torn, it reports damage and stops. TBiffReader
 * reads values from a record together with the CONTINUE records that follow it: TakeContinues
 * collects them, and NextPiece steps from one piece to the next. Every value is built from single
 * bytes, so a cut can fall anywhere. A failed read clears ok_, and every read after that gives 0.
 */
#include "app/spreadsheets/sheet_reader_biff.h"

#include <algorithm>
#include <bit>

namespace pv {

namespace {

// The longest record BIFF8 writes.
constexpr size_t kMaxRecordBytes = 8224;
// Bits of a string's option byte.
constexpr uint8_t kHighBytes = 0x01, kPhonetic = 0x04, kRuns = 0x08;

}  // namespace

bool TBiffRecords::Next(TBiffRecord& record) {
  if (damaged_ || at_ >= stream_.size()) return false;
  // Fewer than 4 bytes left is a torn header. Once damaged_ is set, every later Next fails.
  if (stream_.size() - at_ < 4) {
    damaged_ = true;
    return false;
  }
  const size_t length = static_cast<size_t>(stream_[at_ + 2] | stream_[at_ + 3] << 8);
  // The length is checked before the subspan, so record data never runs past the stream; bytes
  // 0x20 0x00 give 32.
  if (length > kMaxRecordBytes || stream_.size() - at_ - 4 < length) {
    damaged_ = true;
    return false;
  }
  record.type = static_cast<uint16_t>(stream_[at_] | stream_[at_ + 1] << 8);
  record.data = stream_.subspan(at_ + 4, length);
  at_ += 4 + length;
  return true;
}

uint16_t TBiffRecords::NextType() const {
  // Gives 0 at the end or after damage, so a loop on NextType stops there.
  if (damaged_ || stream_.size() < 4 || at_ > stream_.size() - 4) return 0;
  return static_cast<uint16_t>(stream_[at_] | stream_[at_ + 1] << 8);
}

// Collects only the CONTINUE records directly following and stops at the first other type or at
// damage.
void TBiffReader::TakeContinues(TBiffRecords& records) {
  TBiffRecord record;
  while (records.NextType() == kBiffContinue && records.Next(record)) continues_.push_back(record.data);
}

bool TBiffReader::NextPiece() {
  // The loop steps over empty pieces; false once all pieces are used up.
  while (at_ == current_.size()) {
    if (next_ == continues_.size()) return false;
    current_ = continues_[next_++];
    at_ = 0;
  }
  return true;
}

uint8_t TBiffReader::U8() {
  // ok_ never becomes true again, so a caller can check it once after reading a group of values.
  if (!ok_ || !NextPiece()) {
    ok_ = false;
    return 0;
  }
  return current_[at_++];
}

// Numbers may be cut by a CONTINUE too: they are read byte by byte.
uint16_t TBiffReader::U16() {
  const uint8_t low = U8();
  return static_cast<uint16_t>(low | U8() << 8);
}

uint32_t TBiffReader::U32() {
  const uint16_t low = U16();
  return low | static_cast<uint32_t>(U16()) << 16;
}

double TBiffReader::F64() {
  const uint64_t low = U32();
  return std::bit_cast<double>(low | static_cast<uint64_t>(U32()) << 32);
}

void TBiffReader::Skip(size_t count) {
  while (ok_ && count > 0) {
    if (!NextPiece()) {
      ok_ = false;
      return;
    }
    // For example, skipping 10 bytes with 4 left in the current piece takes those 4, then 6 from
    // the next piece.
    const size_t step = std::min(count, current_.size() - at_);
    at_ += step;
    count -= step;
  }
}

void TBiffReader::String(bool rich, std::u16string& text) {
  text.clear();
  const size_t length = U16();
  const uint8_t flags = U8();
  // The run count and phonetic size are read only for rich strings whose flags call for them, and
  // are skipped after the characters, at 4 bytes per run.
  const size_t runs = rich && (flags & kRuns) ? U16() : 0;
  const size_t phonetic = rich && (flags & kPhonetic) ? U32() : 0;
  bool highBytes = flags & kHighBytes;
  while (ok_ && text.size() < length) {
    if (at_ == current_.size()) {  // cut by a CONTINUE: it starts with the flags of the rest
      if (!NextPiece()) break;
      // The flag byte can switch the width in mid-string, for example 1-byte characters before the
      // cut and 2-byte characters after it.
      highBytes = current_[at_++] & kHighBytes;
      continue;
    }
    const size_t width = highBytes ? 2 : 1;
    const size_t count = std::min(length - text.size(), (current_.size() - at_) / width);
    if (count == 0) break;  // half a character before the cut
    const uint8_t* from = current_.data() + at_;
    for (size_t i = 0; i < count; ++i)
      text.push_back(highBytes ? static_cast<char16_t>(from[2 * i] | from[2 * i + 1] << 8) : static_cast<char16_t>(from[i]));
    at_ += count * width;
  }
  // A string cut short fails the whole reader and leaves the text empty.
  if (text.size() < length) {
    ok_ = false;
    text.clear();
    return;
  }
  Skip(4 * runs);
  Skip(phonetic);
}

}  // namespace pv
