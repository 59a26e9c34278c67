/*
 * Holds a sheet's cells as pointers into character blocks the sheet owns. Keep and KeepUtf8 copy
 * text into the blocks through Room, and Adopt keeps whole QStrings. Set appends entries row by
 * row and marks a row unsettled when an entry comes out of order or clears a cell. CellView
 * searches settled rows by binary search and scans unsettled ones backwards. The number helpers
 * bring number texts to FloatToStr's form, and ReadFirstSheet picks a reader by the file's ending.
 */
#include "app/spreadsheets/sheet_reader.h"

#include "platform/number_format.h"

#include <algorithm>
#include <charconv>

namespace pv {

namespace {

// Orders entries by column for the binary search in CellView.
constexpr auto BeforeColumn = [](const auto& cell, int column) { return cell.column < column; };

// Whether FloatToStr would give the text back (with its separator for '.'):
// an optional '-', an integer part without leading zeros, an optional
// fraction without trailing zeros, at most 15 digits, and no exponent that
// the general format would add (fewer than four zeros after "0.").
bool CanonicalNumber(std::string_view text) {
  size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const size_t integerStart = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  const size_t integerDigits = at - integerStart;
  // "094" and "" fail here; "1e5" fails just after, because 'e' is not '.'.
  if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0')) return false;
  size_t fractionDigits = 0, leadingZeros = 0;
  if (at < text.size()) {
    if (text[at] != '.') return false;
    const size_t fractionStart = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    fractionDigits = at - fractionStart;
    // "1.50", "1." and "1.5x" fail: the fraction must end the text and must not end in 0.
    if (at != text.size() || fractionDigits == 0 || text.back() == '0') return false;
    while (leadingZeros < fractionDigits && text[fractionStart + leadingZeros] == '0') ++leadingZeros;
  }
  const bool zeroInteger = integerDigits == 1 && text[integerStart] == '0';
  if (zeroInteger && fractionDigits == 0) return integerStart == 0;  // "0", but not "-0"
  // "0.0001" has 3 leading zeros and passes; "0.00001" has 4 and fails.
  if (zeroInteger && leadingZeros > 3) return false;
  // Zeros right after "0." are not counted: "0.0123" has 3 significant digits, "12.345" has 5.
  const size_t significant = zeroInteger ? fractionDigits - leadingZeros : integerDigits + fractionDigits;
  return significant <= 15;
}

}  // namespace

QStringView TSheet::CellView(int row, int column) const {
  // Rows below 1 or past the last stored row give an empty view, as do columns with no entry.
  if (row < 1 || static_cast<size_t>(row) > rows_.size()) return {};
  const Row& line = rows_[static_cast<size_t>(row) - 1];
  if (!line.settled) {  // the last text given for the cell
    // The search runs backwards, so the latest entry wins. A later clearing entry has length 0 and
    // gives an empty view.
    const auto last = std::find_if(line.cells.rbegin(), line.cells.rend(),
                                   [column](const Entry& cell) { return cell.column == column; });
    return last == line.cells.rend() ? QStringView() : QStringView(last->chars, last->length);
  }
  // A settled row is sorted with one entry per column, so binary search finds the cell.
  const auto found = std::lower_bound(line.cells.begin(), line.cells.end(), column, BeforeColumn);
  if (found == line.cells.end() || found->column != column) return {};
  return QStringView(found->chars, found->length);
}

char16_t* TSheet::Room(size_t length) {
  constexpr size_t kBlockChars = 32 * 1024;
  if (length > blockLeft_) {
    // A text longer than 8192 characters gets its own block, and the current block's free room
    // stays usable for later short texts.
    if (length > kBlockChars / 4) {  // a long text gets a block of its own
      keptBytes_ += static_cast<long long>(length * sizeof(char16_t));
      blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(length));
      return blocks_.back().get();
    }
    // Otherwise the rest of the current block is abandoned. Blocks are only added, never freed or
    // moved, so every pointer handed out stays valid for the sheet's lifetime.
    blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(kBlockChars));
    blockFree_ = blocks_.back().get();
    blockLeft_ = kBlockChars;
  }
  keptBytes_ += static_cast<long long>(length * sizeof(char16_t));
  char16_t* const room = blockFree_;
  blockFree_ += length;
  blockLeft_ -= length;
  return room;
}

TSheet::TText TSheet::Keep(QStringView text) {
  // An empty text gives the null TText of length 0, which Set treats as clearing.
  if (text.isEmpty()) return {};
  char16_t* const room = Room(static_cast<size_t>(text.size()));
  std::copy_n(text.utf16(), text.size(), room);
  return {room, static_cast<int>(text.size())};
}

TSheet::TText TSheet::KeepUtf8(std::string_view text) {
  if (text.empty()) return {};
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  if (i == text.size()) {  // plain ASCII
    char16_t* const room = Room(text.size());
    // Each ASCII byte widens to one UTF-16 unit, so no decoding is needed.
    std::copy(text.begin(), text.end(), room);
    return {room, static_cast<int>(text.size())};
  }
  // Any byte of 0x80 or above sends the whole text through UTF-8 decoding, and the result is then
  // copied into the blocks by Keep.
  return Keep(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

QStringView TSheet::Adopt(QString text) {
  adopted_.push_back(std::move(text));
  return adopted_.back();
}

void TSheet::Set(int row, int column, TText text) {
  if (row < 1 || column < 1) return;
  if (static_cast<size_t>(row) > rows_.size()) {
    // Clearing a cell in a row that was never created does nothing and does not grow rows_.
    if (text.length == 0) return;
    rows_.resize(static_cast<size_t>(row));
  }
  Row& line = rows_[static_cast<size_t>(row) - 1];
  std::vector<Entry>& cells = line.cells;
  // A non-empty cell to the right of the row's last entry keeps the row settled.
  if (text.length > 0 && (cells.empty() || cells.back().column < column)) {
    if (cells.empty()) cells.reserve(lastRowWidth_);
    cells.push_back({text.chars, column, text.length});
    // Later rows reserve as many entries as the widest row so far, capped at 64: after a row of
    // 100 cells, each new row reserves 64.
    lastRowWidth_ = std::max(lastRowWidth_, std::min<size_t>(cells.size(), 64));
    return;
  }
  if (cells.empty()) return;  // nothing to clear
  // For example, with cells at columns 1 and 3, setting column 2 leaves the entries in the order
  // 1, 3, 2 until Settle.
  cells.push_back({text.chars, column, text.length});
  line.settled = false;
}

void TSheet::Settle() {
  for (Row& line : rows_) {
    if (line.settled) continue;
    std::vector<Entry>& cells = line.cells;
    // A stable sort keeps one column's entries in the order given, so the last of each run is the
    // last given.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Entry& a, const Entry& b) { return a.column < b.column; });
    // Of the entries of one cell the last given holds; a cleared cell goes.
    size_t kept = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
      // For example, entries (2,"a") then (2,"") after sorting: the first is skipped because its
      // column repeats, and the second is dropped for being empty, so cell 2 goes.
      if (i + 1 < cells.size() && cells[i + 1].column == cells[i].column) continue;
      if (cells[i].length > 0) cells[kept++] = cells[i];
    }
    cells.resize(kept);
    line.settled = true;
  }
}

namespace {

// The text with '.' as the process's separator.
void WriteWithSeparator(std::string_view text, TNumberText& out) {
  const char separator = platform::DecimalSeparator();
  // Text longer than the 48-byte buffer is cut to fit.
  out.length = std::min(text.size(), sizeof out.chars);
  for (size_t i = 0; i < out.length; ++i) out.chars[i] = text[i] == '.' ? separator : text[i];
}

}  // namespace

bool WriteNumberCellText(std::string_view text, TNumberText& out) {
  if (CanonicalNumber(text)) {
    // For example, "94.25" is copied as "94,25" when the process separator is ','.
    WriteWithSeparator(text, out);
    return true;
  }
  // A non-canonical number is parsed and written again: "1.50" becomes 1.5, then "1,5".
  const auto number = platform::TryStrToFloat(text, '.');
  if (!number) return false;
  WriteFloatCellText(*number, out);
  return true;
}

void WriteFloatCellText(double value, TNumberText& out) {
  // Most values' shortest text already is what FloatToStr writes.
  char shortest[32];
  // std::to_chars gives the shortest text that reads back to the same value. For 0.00001 that is
  // "1e-05", which CanonicalNumber rejects, so FloatToStr writes it instead.
  const auto written = std::to_chars(shortest, shortest + sizeof shortest, value);
  const std::string_view text(shortest, static_cast<size_t>(written.ptr - shortest));
  if (written.ec == std::errc() && CanonicalNumber(text)) {
    WriteWithSeparator(text, out);
    return;
  }
  // FloatToStr's text already carries the process separator, so it is copied unchanged.
  const std::string general = platform::FloatToStr(value);
  out.length = std::min(general.size(), sizeof out.chars);
  std::copy_n(general.begin(), out.length, out.chars);
}

std::optional<QString> NumberCellText(std::string_view text) {
  TNumberText number;
  if (!WriteNumberCellText(text, number)) return std::nullopt;
  // Each byte of the buffer becomes one character.
  return QString::fromLatin1(number.chars, static_cast<qsizetype>(number.length));
}

QString SheetRefusalMessage(TSheetRefusal refusal, const QString& path) {
  switch (refusal) {
    case TSheetRefusal::kTooManyCells: return QStringLiteral("Слишком много ячеек в файле %1").arg(path);
    case TSheetRefusal::kTooLarge: return QStringLiteral("Файл слишком велик: %1").arg(path);
    // kUnreadable, like any value outside the enum, gets the general message below.
    case TSheetRefusal::kUnreadable: break;
  }
  return QStringLiteral("Не удалось прочитать файл %1").arg(path);
}

std::optional<TSheet> ReadFirstSheet(const QString& path, QString& error) {
  // The ending is compared case-insensitively, so "DATA.XLSX" goes to the .xlsx reader; any other
  // ending is an error.
  const QString lower = path.toLower();
  if (lower.endsWith(QStringLiteral(".xlsx"))) return ReadXlsxSheet(path, error);
  if (lower.endsWith(QStringLiteral(".xls"))) return ReadXlsSheet(path, error);
  if (lower.endsWith(QStringLiteral(".csv"))) return ReadCsvSheet(path, error);
  error = QStringLiteral("Неизвестный формат файла: %1").arg(path);
  return std::nullopt;
}

}  // namespace pv
