#pragma once
// The administrator's spreadsheet converter: points of a spreadsheet's first
// worksheet (xls, xlsx or csv) in degrees become a table of points in the
// regional Gauss-Krueger zone.
#include "app/spreadsheets/sheet_reader.h"
#include "app/spreadsheets/sheet_table_writer.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace pv {

class TMap;

// The dialog's note on the sheet's degrees (UTF-8).
inline constexpr char kSheetDatumHelp[] =
    "X - долгота, Y - широта, в градусах системы Пулково 1942 (СК-42): точки GPS (WGS 84) "
    "лягут на десятки метров в стороне. Строки, где ID не целое число, пропускаются.";

class TfrmXlsTabConvert : public QDialog {
  Q_OBJECT
 public:
  TfrmXlsTabConvert(TMap* map, QWidget* parent = nullptr);
  ~TfrmXlsTabConvert() override;

  // Ask for the files (behind the modal-window test hook) and act.
  void bXLSClick();
  void bTABClick();
  // The same with the file named.
  bool OpenSheet(const QString& fileName);
  bool SaveTable(const QString& fileName);
  // The writer the table goes through (the kernel's by default).
  void SetWriter(TLayerFileWriter writer) { writer_ = writer; }

  QPushButton* bXLS = nullptr;
  QPushButton* bTAB = nullptr;
  QLineEdit* eFile = nullptr;
  QListWidget* lbColumns = nullptr;
  QLineEdit* eID = nullptr;
  QLineEdit* eName = nullptr;
  QLineEdit* eX = nullptr;
  QLineEdit* eY = nullptr;

 private:
  void ShowError(const QString& text);

  TMap* map_;
  std::optional<TSheet> sheet_;
  TLayerFileWriter writer_;
};

}  // namespace pv
