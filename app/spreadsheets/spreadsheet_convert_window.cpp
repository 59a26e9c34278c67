/*
 * A dialog that opens one spreadsheet, lists its headers, takes four column numbers and writes the
 * sheet's points as a table. OpenSheet must succeed before SaveTable, which parses the boxes,
 * reads points from the held sheet and passes them with the map's view to the stored writer; each
 * failure ends in an error box.
 */
#include "app/spreadsheets/spreadsheet_convert_window.h"

#include "app/widgets/file_dialogs.h"
#include "app/map_window/map_window.h"
#include "app/spreadsheets/sheet_points.h"
#include "platform/message_box.h"
#include "platform/number_format.h"
#include "webmap/util/program_identity.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pv {

TfrmXlsTabConvert::TfrmXlsTabConvert(TMap* map, QWidget* parent)
    : QDialog(parent), map_(map), writer_(KernelTableWriter()) {
  setWindowTitle(QStringLiteral("XlsTabConvert"));
  auto* column = new QVBoxLayout(this);
  auto* buttons = new QHBoxLayout;
  bXLS = new QPushButton(QStringLiteral("Open XLS"), this);
  bTAB = new QPushButton(QStringLiteral("Save TAB"), this);
  // Nothing to save before a workbook is open.
  bTAB->setEnabled(false);
  buttons->addWidget(bXLS);
  buttons->addWidget(bTAB);
  column->addLayout(buttons);
  eFile = new QLineEdit(this);
  eFile->setReadOnly(true);
  column->addWidget(eFile);
  column->addWidget(new QLabel(QStringLiteral("поля:"), this));
  lbColumns = new QListWidget(this);
  column->addWidget(lbColumns);
  auto* boxes = new QFormLayout;
  // Default column numbers for ID, Name, X and Y; each must parse as an integer of at least 1 when
  // saving.
  eID = new QLineEdit(QStringLiteral("1"), this);
  eName = new QLineEdit(QStringLiteral("4"), this);
  eX = new QLineEdit(QStringLiteral("11"), this);
  eY = new QLineEdit(QStringLiteral("10"), this);
  boxes->addRow(QStringLiteral("ID"), eID);
  boxes->addRow(QStringLiteral("Name"), eName);
  boxes->addRow(QStringLiteral("X"), eX);
  boxes->addRow(QStringLiteral("Y"), eY);
  column->addLayout(boxes);
  auto* datum = new QLabel(QString::fromUtf8(kSheetDatumHelp), this);
  datum->setWordWrap(true);
  column->addWidget(datum);
  connect(bXLS, &QPushButton::clicked, this, [this] { bXLSClick(); });
  connect(bTAB, &QPushButton::clicked, this, [this] { bTABClick(); });
}

TfrmXlsTabConvert::~TfrmXlsTabConvert() = default;

void TfrmXlsTabConvert::ShowError(const QString& text) {
  platform::ShowMessageBox(QString::fromLatin1(kProgramTitle), text, platform::MB_OK | platform::MB_ICONERROR, this);
}

void TfrmXlsTabConvert::bXLSClick() {
  const QString name =
      AskOpenFileName(this, QString(), QStringLiteral("Excel (*.xls *.xlsx);;CSV (*.csv);;* (*)"));
  if (!name.isEmpty()) OpenSheet(name);
}

void TfrmXlsTabConvert::bTABClick() {
  const QString name = AskSaveFileName(this, QString(), QStringLiteral("TAB (*.tab);;SHP (*.shp)"));
  if (!name.isEmpty()) SaveTable(name);
}

bool TfrmXlsTabConvert::OpenSheet(const QString& fileName) {
  // One workbook per dialog.
  bXLS->setEnabled(false);
  eFile->setText(fileName);
  QString error;
  // A failed read leaves sheet_ empty; SaveTable then refuses even if the save button was enabled
  // by an earlier read.
  sheet_ = ReadFirstSheet(fileName, error);
  if (!sheet_) {
    ShowError(error);
    return false;
  }
  lbColumns->clear();
  // The list shows the sheet's headers so the user can choose the column numbers.
  lbColumns->addItems(SheetHeaders(*sheet_));
  bTAB->setEnabled(true);
  return true;
}

bool TfrmXlsTabConvert::SaveTable(const QString& fileName) {
  if (!sheet_) {
    ShowError(QStringLiteral("Файл не открыт"));
    return false;
  }
  TSheetColumns columns;
  // The two arrays pair up by position: the text of boxes[i] goes into targets[i].
  int* targets[] = {&columns.id, &columns.name, &columns.x, &columns.y};
  const QLineEdit* boxes[] = {eID, eName, eX, eY};
  for (size_t i = 0; i < 4; ++i) {
    const auto number = platform::TryStrToInt(boxes[i]->text().toStdString());
    // Rejects text that is not an integer as well as 0 or negatives, e.g. "abc", "0" or "-3",
    // naming the box's text.
    if (!number || *number < 1) {
      ShowError(QStringLiteral("'%1' is not a valid integer value").arg(boxes[i]->text()));
      return false;
    }
    *targets[i] = *number;
  }
  QString error;
  const auto read = SheetPoints(*sheet_, columns, error);
  // Either step fills error on failure, so the box shows whichever step stopped; a write is tried
  // only when points were read.
  if (!read || !WritePointsTable(map_->View(), read->points, fileName, writer_, error)) {
    ShowError(error);
    return false;
  }
  // The summary comes from the whole read result, not only from the written points.
  platform::ShowMessageBox(QString::fromLatin1(kProgramTitle), SheetPointsSummary(*read),
                           platform::MB_OK | platform::MB_ICONINFORMATION, this);
  return true;
}

}  // namespace pv
