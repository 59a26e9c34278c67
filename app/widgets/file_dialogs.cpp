#include "app/widgets/file_dialogs.h"

#include "app/widgets/window_placement.h"
#include "platform/message_box.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace pv {

namespace {

// The test's answer, or nothing when no test answers.
bool AnsweredByTest(const QString& caption, QString& name) {
  if (!platform::ModalWindowsAnsweredByTest()) return false;
  platform::LogModalWindow(caption, QString());
  const QString answer = platform::ModalWindowAnswer();
  name = (answer == QStringLiteral("Cancel") || answer == QStringLiteral("OK")) ? QString() : answer;
  return true;
}

// The width the texts of a column take (public on the base class).
int ContentWidth(const QAbstractItemView& view, int column) { return view.sizeHintForColumn(column); }

// Widens the dialog, up to its screen's width, until the file list shows
// every column whole without scrolling sideways.
void WidenForColumns(QFileDialog& dialog, QTreeView& list) {
  QHeaderView* header = list.header();
  int wanted = std::max(header->sectionSizeHint(0), ContentWidth(list, 0));
  for (int column = 1; column < header->count(); ++column)
    if (!header->isSectionHidden(column)) wanted += header->sectionSize(column);
  const int missing = wanted - list.viewport()->width();
  if (missing <= 0) return;
  int width = dialog.width() + missing;
  const QScreen* screen = dialog.screen();
  // The free area less the frame: the frame stays on the screen too.
  const QRect frame = dialog.frameGeometry(), own = dialog.geometry();
  const QRect room = screen ? screen->availableGeometry().adjusted(own.left() - frame.left(), 0,
                                                                   own.right() - frame.right(), 0)
                            : QRect();
  if (screen) width = std::min(width, room.width());
  if (width <= dialog.width()) return;
  QRect place = own;
  place.setWidth(width);
  if (screen) place = KeptWithinAcross(place, room);
  dialog.setGeometry(place);
}

// The name column takes what is left; the others are as wide as their texts.
void FitColumns(QFileDialog& dialog) {
  auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* model = dialog.findChild<QFileSystemModel*>();
  if (!list || !model) return;
  QHeaderView* header = list->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column < header->count(); ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  // The folder's entries arrive from a thread of the model; the view sizes
  // its columns to them before the dialog is widened.
  QObject::connect(model, &QFileSystemModel::directoryLoaded, &dialog, [&dialog, list] {
    QTimer::singleShot(0, &dialog, [&dialog, list] { WidenForColumns(dialog, *list); });
  });
}

QString Ask(QWidget* parent, const QString& caption, const QString& filter, QFileDialog::AcceptMode mode) {
  QString name;
  if (AnsweredByTest(caption, name)) return name;
  const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, caption, filter, mode);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
  return dialog->selectedFiles().constFirst();
}

}  // namespace

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& caption, const QString& filter,
                                            QFileDialog::AcceptMode mode, const QString& folder) {
  auto dialog = std::make_unique<QFileDialog>(parent, caption, folder, filter);
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setAcceptMode(mode);
  dialog->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  FitColumns(*dialog);
  return dialog;
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
  return Ask(parent, caption, filter, QFileDialog::AcceptOpen);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter) {
  return Ask(parent, caption, filter, QFileDialog::AcceptSave);
}

}  // namespace pv
