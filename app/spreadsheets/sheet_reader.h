#pragma once
// The cells of a spreadsheet's first worksheet (in workbook order), read from
// .xls, .xlsx or .csv (chosen by the name's ending). Numbers come as
// FloatToStr writes them ("17", "94,25" with ','), texts as they are.
// Damaged or oversized files are refused with an error text, never read in part.
#include <QString>
#include <QStringView>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

class TSheet {
 public:
  // A text kept by the sheet, which any number of cells may show (a
  // workbook's shared strings are kept once, however many cells use them).
  struct TText {
    const char16_t* chars = nullptr;
    int length = 0;
  };

  TSheet() = default;
  TSheet(TSheet&&) = default;
  TSheet& operator=(TSheet&&) = default;
  TSheet(const TSheet&) = delete;  // cells point into the sheet's own texts
  TSheet& operator=(const TSheet&) = delete;

  // 1-based row and column; empty for a cell that holds nothing. The view
  // lives as long as the sheet.
  QStringView CellView(int row, int column) const;
  QString Cell(int row, int column) const { return CellView(row, column).toString(); }

  TText Keep(QStringView text);
  TText KeepUtf8(std::string_view text);
  // Keeps a whole text as it is; any part of the view it gives back may be
  // given to Set as a kept text (Part).
  QStringView Adopt(QString text);
  static TText Part(QStringView adopted) { return {adopted.utf16(), static_cast<int>(adopted.size())}; }

  // An empty text clears the cell. Cells given row by row, left to right
  // (as the readers give them) are added at the end without searching; cells
  // given in any other order are added at the end too, and their row is put
  // in order once, by Settle (until then reading such a row searches it).
  void Set(int row, int column, TText text);
  void Set(int row, int column, QStringView text) { Set(row, column, text.isEmpty() ? TText() : Keep(text)); }

  // Makes room for `rows` rows at once, as a reader that can tell how many
  // rows at most its file holds does before giving its cells.
  void ReserveRows(size_t rows) { rows_.reserve(rows); }

  // Puts the rows given out of order in column order, the last text given
  // for a cell winning. A reader settles its sheet before giving it out.
  void Settle();

  // The bytes of all texts kept so far (adopted ones aside).
  long long KeptBytes() const { return keptBytes_; }

 private:
  struct Entry {
    const char16_t* chars;
    int column;
    int length;  // 0: the cell was cleared
  };
  struct Row {
    std::vector<Entry> cells;
    bool settled = true;  // in column order, one entry a cell, none cleared
  };
  char16_t* Room(size_t length);

  std::vector<Row> rows_;
  size_t lastRowWidth_ = 0;  // room made for each new row
  // Kept texts, in blocks that never move.
  std::vector<std::unique_ptr<char16_t[]>> blocks_;
  char16_t* blockFree_ = nullptr;
  size_t blockLeft_ = 0;
  long long keptBytes_ = 0;
  std::vector<QString> adopted_;
};

// The limits of what is read, so that no file costs more memory than they
// allow whatever it unpacks to: a file of more cells (or more shared strings)
// than kMaxSheetCells, a file or archive entry larger than kMaxSheetEntryBytes,
// or one whose texts (cells' and shared strings') take more than
// kMaxSheetTextBytes to keep, is refused.
inline constexpr int kMaxSheetCells = 5'000'000;
inline constexpr long long kMaxSheetEntryBytes = 512LL * 1024 * 1024;
inline constexpr long long kMaxSheetTextBytes = kMaxSheetEntryBytes;

// Why a reader refused a file, and the message it gives.
enum class TSheetRefusal {
  kUnreadable,    // damaged, or not of the format
  kTooManyCells,  // more cells or shared strings than kMaxSheetCells
  kTooLarge,      // over kMaxSheetEntryBytes or kMaxSheetTextBytes
};
QString SheetRefusalMessage(TSheetRefusal refusal, const QString& path);
inline QString SheetUnreadableMessage(const QString& path) {
  return SheetRefusalMessage(TSheetRefusal::kUnreadable, path);
}
inline QString SheetTooManyCellsMessage(const QString& path) {
  return SheetRefusalMessage(TSheetRefusal::kTooManyCells, path);
}
inline QString SheetTooLargeMessage(const QString& path) { return SheetRefusalMessage(TSheetRefusal::kTooLarge, path); }

std::optional<TSheet> ReadFirstSheet(const QString& path, QString& error);

// A number's text as FloatToStr would write it (with the process's
// separator), written into `out`; false when the text (with '.' as its
// separator) is no number.
struct TNumberText {
  char chars[48];
  size_t length = 0;
  std::string_view View() const { return {chars, length}; }
};
bool WriteNumberCellText(std::string_view text, TNumberText& out);
// A value's text as FloatToStr writes it (with the process's separator).
void WriteFloatCellText(double value, TNumberText& out);
std::optional<QString> NumberCellText(std::string_view text);

// The readers by format, for files of any name.
std::optional<TSheet> ReadCsvSheet(const QString& path, QString& error);
std::optional<TSheet> ReadXlsxSheet(const QString& path, QString& error);
std::optional<TSheet> ReadXlsSheet(const QString& path, QString& error);

}  // namespace pv
