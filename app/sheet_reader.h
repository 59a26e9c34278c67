#pragma once
// The cells of a spreadsheet's first worksheet (in workbook order), read from
// .xls, .xlsx or .csv (chosen by the name's ending). Numbers come as
// FloatToStr writes them ("17", "94,25" with ','), texts as they are.
// Damaged or oversized files are refused with an error text, never read in part.
#include <QString>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace pv {

class TSheet {
 public:
  // 1-based row and column; empty for a cell that holds nothing.
  QString Cell(int row, int column) const;
  void Set(int row, int column, QString text);

 private:
  // Per row, its cells in column order (readers give them left to right).
  using Row = std::vector<std::pair<int, QString>>;
  std::vector<Row> rows_;
  size_t lastRowWidth_ = 0;  // room made for each new row
};

// The limits of what is read: a file of more cells, or an archive entry
// larger than this, is refused.
inline constexpr int kMaxSheetCells = 5'000'000;
inline constexpr long long kMaxSheetEntryBytes = 512LL * 1024 * 1024;

std::optional<TSheet> ReadFirstSheet(const QString& path, QString& error);

// A number written with '.' as FloatToStr would write it (with the process's
// separator); nothing when the text is no number.
std::optional<QString> NumberCellText(std::string_view text);

// The readers by format, for files of any name.
std::optional<TSheet> ReadCsvSheet(const QString& path, QString& error);
std::optional<TSheet> ReadXlsxSheet(const QString& path, QString& error);
std::optional<TSheet> ReadXlsSheet(const QString& path, QString& error);

}  // namespace pv
