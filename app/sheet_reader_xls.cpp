// The first worksheet of a binary workbook, through freexl.
#include "app/freexl_library.h"
#include "app/sheet_reader.h"

#include <QFile>

#include <charconv>
#include <memory>
#include <unordered_map>

namespace pv {

namespace {

struct WorkbookCloser {
  // The workbook is closed through freexl, so every return after the guard is made closes it.
  void operator()(const void* handle) const { FreeXLApi()->close(const_cast<void*>(handle)); }
};
using WorkbookPtr = std::unique_ptr<const void, WorkbookCloser>;

}  // namespace

std::optional<TSheet> ReadXlsSheet(const QString& path, QString& error) {
  // The error is set first, so every failing return below reports an unreadable file. Only the
  // cell limit replaces this message, and success clears it.
  error = QStringLiteral("Не удалось прочитать файл %1").arg(path);
  const TFreeXLApi* freexl = FreeXLApi();
  if (!freexl) return std::nullopt;
  const void* opened = nullptr;
  if (freexl->open(QFile::encodeName(path).constData(), &opened) != FREEXL_OK) {
    // The guard does not exist yet, so a handle left by a failed open is closed here.
    if (opened) freexl->close(const_cast<void*>(opened));
    return std::nullopt;
  }
  const WorkbookPtr workbook(opened);
  unsigned rows = 0;
  unsigned short columns = 0;
  if (freexl->select_active_worksheet(opened, 0) != FREEXL_OK ||
      freexl->worksheet_dimensions(opened, &rows, &columns) != FREEXL_OK)
    return std::nullopt;
  // The limit is checked against the declared dimensions before any cell is read. The product is
  // taken as long long, so 70,000 rows × 100 columns = 7,000,000 is refused without wrapping.
  if (static_cast<long long>(rows) * columns > kMaxSheetCells) {
    error = QStringLiteral("Слишком много ячеек в файле %1").arg(path);
    return std::nullopt;
  }
  TSheet sheet;
  // Keyed by pointer identity, so cells sharing freexl's string reuse one kept text.
  std::unordered_map<const char*, TSheet::TText> sharedTexts;  // by freexl's own copy of the string
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < columns; ++c) {
      FreeXL_CellValue cell;
      // A single unreadable cell refuses the whole file; no part of the sheet is returned.
      if (freexl->get_cell_value(opened, r, c, &cell) != FREEXL_OK) return std::nullopt;
      switch (cell.type) {
        case FREEXL_CELL_INT: {
          char digits[16];
          const auto written = std::to_chars(digits, digits + sizeof digits, cell.value.int_value);
          // freexl's rows and columns start at 0, while the sheet's start at 1.
          sheet.Set(static_cast<int>(r) + 1, c + 1, sheet.KeepUtf8(std::string_view(digits, written.ptr)));
          break;
        }
        case FREEXL_CELL_DOUBLE: {
          TNumberText number;
          WriteFloatCellText(cell.value.double_value, number);
          sheet.Set(static_cast<int>(r) + 1, c + 1, sheet.KeepUtf8(number.View()));
          break;
        }
        case FREEXL_CELL_SST_TEXT:
          // A shared string is kept once however many cells show it.
          if (cell.value.text_value) {
            // try_emplace adds an empty entry the first time a pointer is seen, and only then is
            // the text kept.
            const auto [kept, added] = sharedTexts.try_emplace(cell.value.text_value);
            if (added) kept->second = sheet.KeepUtf8(cell.value.text_value);
            sheet.Set(static_cast<int>(r) + 1, c + 1, kept->second);
          }
          break;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_DATE:
        case FREEXL_CELL_DATETIME:
        case FREEXL_CELL_TIME:
          if (cell.value.text_value) sheet.Set(static_cast<int>(r) + 1, c + 1, sheet.KeepUtf8(cell.value.text_value));
          break;
        // Empty and other cell types set nothing, so those cells read as empty.
        default: break;
      }
    }
  error.clear();
  return sheet;
}

}  // namespace pv
