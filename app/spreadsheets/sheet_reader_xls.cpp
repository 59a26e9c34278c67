// The first worksheet of a binary workbook (BIFF8, as Excel 97 and later
// write it): the compound file's "Workbook" stream, its globals (where each
// sheet starts, the shared strings) and the first worksheet's cell records.
// Numbers read as FloatToStr writes them, booleans and errors as the xlsx
// reader gives them.
#include "app/spreadsheets/sheet_reader.h"

#include "app/spreadsheets/sheet_reader_biff.h"
#include "app/spreadsheets/sheet_reader_cfb.h"

#include <QFile>

#include <bit>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace pv {

namespace {

// Record types this reader acts on; records of any other type are passed over.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kFilePass = 0x002F, kBoundSheet = 0x0085, kSst = 0x00FC;
constexpr uint16_t kLabelSst = 0x00FD, kLabel = 0x0204, kRString = 0x00D6, kNumber = 0x0203, kRk = 0x027E,
                   kMulRk = 0x00BD, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207;
// IsBof compares a BOF's first two fields with kBiff8 and with one of the two part values.
constexpr uint16_t kBiff8 = 0x0600, kGlobalsPart = 0x0005, kWorksheetPart = 0x0010;
constexpr uint8_t kWorksheetSheet = 0;

// A BOF shorter than four bytes reads zeros and fails on them or on Ok; && keeps the two U16 reads
// in order, version first.
bool IsBof(const TBiffRecord& record, uint16_t part) {
  TBiffReader reader(record.data);
  return record.type == kBof && reader.U16() == kBiff8 && reader.U16() == part && reader.Ok();
}

double RkValue(uint32_t rk) {
  // Bit 1 set: the upper 30 bits are a signed integer, its sign kept by the arithmetic shift. Bit
  // 1 clear: they are a double's upper 30 bits, the rest zero. Bit 0 then divides by 100: rk =
  // 4939 has both bits set and gives 4939 >> 2 = 1234, then 12.34.
  const double value = rk & 2 ? static_cast<double>(static_cast<int32_t>(rk) >> 2)
                              : std::bit_cast<double>(static_cast<uint64_t>(rk & ~3u) << 32);
  return rk & 1 ? value / 100 : value;
}

// Any code not listed prints as #N/A.
const char* ErrorText(uint8_t code) {
  switch (code) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    default: return "#N/A";
  }
}

// Reads a workbook stream into the sheet, counting what it keeps against the
// sheet's limits.
class TWorkbookReader {
 public:
  TWorkbookReader(std::span<const uint8_t> stream, TSheet& sheet) : stream_(stream), sheet_(sheet) {}
  // ReadFirstWorksheet dereferences firstWorksheet_, which ReadGlobals sets before it returns
  // true, so the globals must be read first.
  bool Read() { return ReadGlobals() && ReadFirstWorksheet(); }
  TSheetRefusal Refusal() const { return refusal_; }

 private:
  bool ReadGlobals();
  bool ReadSharedStrings(TBiffReader& reader);
  bool ReadFirstWorksheet();
  bool ReadCell(const TBiffRecord& record, TBiffRecords& records);
  bool Put(uint16_t row, uint16_t column, TSheet::TText text);
  bool PutNumber(uint16_t row, uint16_t column, double value);
  bool PutText(uint16_t row, uint16_t column, const std::u16string& text) {
    return Put(row, column, sheet_.Keep(QStringView(text)));
  }
  bool PutUtf8(uint16_t row, uint16_t column, std::string_view text) { return Put(row, column, sheet_.KeepUtf8(text)); }

  std::span<const uint8_t> stream_;
  TSheet& sheet_;
  // Stays kUnreadable unless a cell count or text byte limit is what stopped the read.
  TSheetRefusal refusal_ = TSheetRefusal::kUnreadable;
  std::optional<size_t> firstWorksheet_;  // where its BOF is in the stream
  // The shared strings in SST order, as LABELSST records index them.
  std::vector<TSheet::TText> strings_;
  // Every cell Put places, shared-string cells included, counted against kMaxSheetCells.
  int cells_ = 0;
  // Scratch for each string read, reused from one to the next.
  std::u16string text_;
  // A formula whose text result comes in the STRING record after it.
  std::optional<std::pair<uint16_t, uint16_t>> pendingFormula_;
};

bool TWorkbookReader::ReadGlobals() {
  TBiffRecords records(stream_, 0);
  TBiffRecord record;
  // The stream must open with the globals' BOF; the worksheet is reached later by its stated
  // offset, not by reading on.
  if (!records.Next(record) || !IsBof(record, kGlobalsPart)) return false;
  while (records.Next(record)) {
    TBiffReader reader(record.data);
    switch (record.type) {
      // The globals end well only when a BOUNDSHEET has named a worksheet.
      case kEof: return firstWorksheet_.has_value();
      case kFilePass: return false;  // encrypted
      case kBoundSheet: {
        const uint32_t position = reader.U32();
        reader.Skip(1);  // visibility
        // Only the first BOUNDSHEET of the worksheet type whose bytes were all there is kept; its
        // first field is the offset of that sheet's BOF in the stream.
        if (reader.U8() == kWorksheetSheet && reader.Ok() && !firstWorksheet_) firstWorksheet_ = position;
        break;
      }
      case kSst:
        // A long SST goes on in CONTINUE records, so they are joined before reading.
        reader.TakeContinues(records);
        if (!ReadSharedStrings(reader)) return false;
        break;
      default: break;
    }
  }
  return false;  // no end of the globals
}

// As many strings as the record holds (its counts are not relied on), each
// kept once.
bool TWorkbookReader::ReadSharedStrings(TBiffReader& reader) {
  reader.Skip(8);  // the counts of uses and of strings
  // A second SST replaces the first.
  strings_.clear();
  // Stops when the record and its continues are used up, or once a read has run past them.
  while (reader.Ok() && !reader.AtEnd()) {
    if (strings_.size() >= static_cast<size_t>(kMaxSheetCells)) {
      refusal_ = TSheetRefusal::kTooManyCells;
      return false;
    }
    reader.String(true, text_);
    strings_.push_back(sheet_.Keep(QStringView(text_)));
    // Checked after keeping, so the string that takes the text past the limit is the one refused.
    if (sheet_.KeptBytes() > kMaxSheetTextBytes) {
      refusal_ = TSheetRefusal::kTooLarge;
      return false;
    }
  }
  // A string cut short by the end of the data fails the whole table.
  return reader.Ok();
}

bool TWorkbookReader::ReadFirstWorksheet() {
  // An offset past the stream is refused before a walker is made there.
  if (*firstWorksheet_ >= stream_.size()) return false;
  TBiffRecords records(stream_, *firstWorksheet_);
  TBiffRecord record;
  if (!records.Next(record) || !IsBof(record, kWorksheetPart)) return false;
  int nested = 0;  // inside a chart's or another part's BOF ... EOF within the sheet
  while (records.Next(record)) {
    if (record.type == kBof) {
      ++nested;
    } else if (record.type == kEof) {
      // nested is compared before it drops: a chart's BOF (nested 1) and its EOF (back to 0) pass,
      // and the next EOF, met at 0, ends the sheet.
      if (nested-- == 0) return true;
    } else if (nested == 0 && !ReadCell(record, records)) {
      return false;
    }
  }
  return false;  // no end of the sheet
}

bool TWorkbookReader::ReadCell(const TBiffRecord& record, TBiffRecords& records) {
  TBiffReader reader(record.data);
  if (record.type == kString) {
    // A STRING counts only as a formula's text result; anywhere else it is passed over.
    if (!pendingFormula_) return true;
    reader.TakeContinues(records);
    reader.String(false, text_);
    const auto [row, column] = *pendingFormula_;
    pendingFormula_.reset();
    return reader.Ok() && PutText(row, column, text_);
  }
  if (record.type != kLabelSst && record.type != kLabel && record.type != kRString && record.type != kNumber &&
      record.type != kRk && record.type != kMulRk && record.type != kBoolErr && record.type != kFormula)
    return true;  // no cell of ours
  // Records that are not cells return above without this reset, so they may come between a FORMULA
  // and its STRING; a cell record in between drops the text.
  pendingFormula_.reset();
  // Every cell record handled below starts with its row and column, both 0-based; Put adds 1 to
  // each.
  const uint16_t row = reader.U16();
  const uint16_t column = reader.U16();
  switch (record.type) {
    case kLabelSst: {
      reader.Skip(2);  // format
      const uint32_t index = reader.U32();
      // An index beyond the shared strings fails the whole read.
      return reader.Ok() && index < strings_.size() && Put(row, column, strings_[index]);
    }
    case kLabel:
    case kRString:
      reader.Skip(2);
      reader.TakeContinues(records);
      reader.String(false, text_);
      return reader.Ok() && PutText(row, column, text_);
    case kNumber: {
      reader.Skip(2);
      const double value = reader.F64();
      return reader.Ok() && PutNumber(row, column, value);
    }
    case kRk: {
      reader.Skip(2);
      const uint32_t rk = reader.U32();
      return reader.Ok() && PutNumber(row, column, RkValue(rk));
    }
    case kMulRk: {
      // Format and value for each column from `column` on, then the last column.
      if (record.data.size() < 6 || (record.data.size() - 6) % 6 != 0) return false;
      // The data is row and column (4 bytes), 6 bytes per cell, then the last column (2 bytes): 3
      // cells make 24 bytes and (24 - 6) / 6 = 3.
      const size_t count = (record.data.size() - 6) / 6;
      for (size_t i = 0; i < count; ++i) {
        reader.Skip(2);
        const uint32_t rk = reader.U32();
        if (!reader.Ok() || !PutNumber(row, static_cast<uint16_t>(column + i), RkValue(rk))) return false;
      }
      // The stated last column must agree with the count: from column 2, 3 cells end at column 4.
      return reader.U16() == column + count - 1 && reader.Ok();
    }
    case kBoolErr: {
      reader.Skip(2);
      const uint8_t value = reader.U8();
      // The byte after the value tells an error code from a boolean.
      const bool isError = reader.U8() != 0;
      if (!reader.Ok()) return false;
      return PutUtf8(row, column, isError ? ErrorText(value) : value ? "True" : "False");
    }
    case kFormula: {
      reader.Skip(2);
      uint8_t result[8];
      for (uint8_t& byte : result) byte = reader.U8();
      if (!reader.Ok()) return false;
      // The 8-byte result is a double unless its last two bytes are both 0xFF; then byte 0 says
      // what it holds and byte 2 carries a boolean or error code.
      if (result[6] != 0xFF || result[7] != 0xFF) return PutNumber(row, column, std::bit_cast<double>(result));
      switch (result[0]) {
        case 0: pendingFormula_.emplace(row, column); return true;  // the text follows
        case 1: return PutUtf8(row, column, result[2] ? "True" : "False");
        case 2: return PutUtf8(row, column, ErrorText(result[2]));
        default: return true;  // an empty text
      }
    }
    default: return true;
  }
}

bool TWorkbookReader::Put(uint16_t row, uint16_t column, TSheet::TText text) {
  // The count is checked before the byte limit, and PutText and PutUtf8 have already kept the text
  // when the limit is checked.
  if (++cells_ > kMaxSheetCells) {
    refusal_ = TSheetRefusal::kTooManyCells;
    return false;
  }
  if (sheet_.KeptBytes() > kMaxSheetTextBytes) {
    refusal_ = TSheetRefusal::kTooLarge;
    return false;
  }
  // Rows and columns become 1-based here.
  sheet_.Set(row + 1, column + 1, text);
  return true;
}

bool TWorkbookReader::PutNumber(uint16_t row, uint16_t column, double value) {
  TNumberText number;
  WriteFloatCellText(value, number);
  return PutUtf8(row, column, number.View());
}

}  // namespace

std::optional<TSheet> ReadXlsSheet(const QString& path, QString& error) {
  // Set first so that any early return without its own message, such as a file with no Workbook
  // stream, reports the file as unreadable.
  error = SheetUnreadableMessage(path);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Не удалось открыть файл %1").arg(path);
    return std::nullopt;
  }
  // Checked before readAll, so a larger file is never loaded.
  if (file.size() > kMaxSheetEntryBytes) {
    error = SheetTooLargeMessage(path);
    return std::nullopt;
  }
  const QByteArray bytes = file.readAll();
  const auto workbook = CompoundFileStream(
      std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())), u"Workbook");
  if (!workbook) return std::nullopt;
  TSheet sheet;
  TWorkbookReader reader(*workbook, sheet);
  if (!reader.Read()) {
    error = SheetRefusalMessage(reader.Refusal(), path);
    return std::nullopt;
  }
  sheet.Settle();  // a workbook may store a row's cells in any order
  // Left empty only on success.
  error.clear();
  return sheet;
}

}  // namespace pv
