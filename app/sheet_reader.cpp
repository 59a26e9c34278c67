/*
 * Holds a sheet as rows of (column, text) pairs sorted by column, searched by binary search and
 * appended directly in the usual left-to-right order. The reader is chosen by the file's
 * lower-cased ending. NumberCellText keeps a number's own text when FloatToStr would write it back
 * unchanged, swapping only the separator. Otherwise it converts the text.
 */
#include "app/sheet_reader.h"

#include "platform/number_format.h"

#include <algorithm>

namespace pv {

namespace {

bool BeforeColumn(const std::pair<int, QString>& cell, int column) { return cell.first < column; }

// Whether FloatToStr would give the text back (with its separator for '.'):
// an optional '-', an integer part without leading zeros, an optional
// fraction without trailing zeros, at most 15 digits, and no exponent that
// the general format would add (fewer than four zeros after "0.").
bool CanonicalNumber(std::string_view text) {
  // Examples: "0.00012" has integer "0", 5 fraction digits, 3 leading zeros and 2 significant
  // digits, so it is true. "0.00001" has 4 leading zeros, so it is false. "12.50" ends in '0', so
  // it is false.
  size_t at = text.size() > 0 && text[0] == '-' ? 1 : 0;
  const size_t integerStart = at;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
  const size_t integerDigits = at - integerStart;
  // Rejects "007", and also "", "-" and ".5", which have no integer digits.
  if (integerDigits == 0 || (integerDigits > 1 && text[integerStart] == '0')) return false;
  size_t fractionDigits = 0, leadingZeros = 0;
  if (at < text.size()) {
    if (text[at] != '.') return false;
    const size_t fractionStart = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    fractionDigits = at - fractionStart;
    if (at != text.size() || fractionDigits == 0 || text.back() == '0') return false;
    while (leadingZeros < fractionDigits && text[fractionStart + leadingZeros] == '0') ++leadingZeros;
  }
  const bool zeroInteger = integerDigits == 1 && text[integerStart] == '0';
  // Returns true for "0" (integerStart 0) and false for "-0" (integerStart 1).
  if (zeroInteger && fractionDigits == 0) return integerStart == 0;  // "0", but not "-0"
  if (zeroInteger && leadingZeros > 3) return false;
  const size_t significant = zeroInteger ? fractionDigits - leadingZeros : integerDigits + fractionDigits;
  return significant <= 15;
}

}  // namespace

QString TSheet::Cell(int row, int column) const {
  // A row below 1 or past the last stored row reads as empty.
  if (row < 1 || static_cast<size_t>(row) > rows_.size()) return {};
  const Row& cells = rows_[static_cast<size_t>(row) - 1];
  const auto found = std::lower_bound(cells.begin(), cells.end(), column, BeforeColumn);
  return found != cells.end() && found->first == column ? found->second : QString();
}

void TSheet::Set(int row, int column, QString text) {
  if (row < 1 || column < 1) return;
  if (static_cast<size_t>(row) > rows_.size()) {
    // Empty text past the last row adds no rows, so rows_ grows only for cells that hold text.
    if (text.isEmpty()) return;
    rows_.resize(static_cast<size_t>(row));
  }
  Row& cells = rows_[static_cast<size_t>(row) - 1];
  // Fast path: a column to the right of the row's last cell is appended without a search. Empty
  // text never takes this path, so stored cells are never empty.
  if (!text.isEmpty() && (cells.empty() || cells.back().first < column)) {
    // A new row reserves room for as many cells as the widest row seen so far, capped at 64 on the
    // line below.
    if (cells.empty()) cells.reserve(lastRowWidth_);
    cells.emplace_back(column, std::move(text));
    lastRowWidth_ = std::max(lastRowWidth_, std::min<size_t>(cells.size(), 64));
    return;
  }
  const auto found = std::lower_bound(cells.begin(), cells.end(), column, BeforeColumn);
  const bool present = found != cells.end() && found->first == column;
  if (text.isEmpty()) {
    // Empty text removes the cell if it exists and otherwise changes nothing.
    if (present) cells.erase(found);
  } else if (present) {
    found->second = std::move(text);
  } else {
    cells.insert(found, {column, std::move(text)});
  }
}

std::optional<QString> NumberCellText(std::string_view text) {
  if (CanonicalNumber(text)) {
    QString written = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const char separator = platform::DecimalSeparator();
    if (separator != '.') written.replace('.', QChar::fromLatin1(separator));
    return written;
  }
  // Any other text is converted with '.' as its separator. Text that does not convert gives
  // nothing.
  const auto number = platform::TryStrToFloat(text, '.');
  if (!number) return std::nullopt;
  return QString::fromStdString(platform::FloatToStr(*number));
}

std::optional<TSheet> ReadFirstSheet(const QString& path, QString& error) {
  const QString lower = path.toLower();
  // The ending is compared after lower-casing, so ".XLSX" is read as xlsx.
  if (lower.endsWith(QStringLiteral(".xlsx"))) return ReadXlsxSheet(path, error);
  if (lower.endsWith(QStringLiteral(".xls"))) return ReadXlsSheet(path, error);
  if (lower.endsWith(QStringLiteral(".csv"))) return ReadCsvSheet(path, error);
  error = QStringLiteral("Неизвестный формат файла: %1").arg(path);
  return std::nullopt;
}

}  // namespace pv
