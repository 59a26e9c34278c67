/*
 * Shows help.rtf from the program folder in a read-only box that does not wrap lines. The file is
 * read on the first showing only. ReadRtfText turns its bytes into runs, and each run is inserted
 * with its bold and italic. A file that cannot be opened, is over 16 MiB or fails to parse is
 * reported in a message box, and the box stays empty.
 */
#include "app/tool_windows/help_window.h"

#include "app/startup/program_info.h"
#include "app/tool_windows/rtf_text.h"
#include "platform/message_box.h"
#include "webmap/settings/globals.h"

#include <QFile>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTextCursor>

#include <string_view>
#include <QTextEdit>
#include <QVBoxLayout>

namespace pv {

namespace {

// Help larger than this is no help file of ours.
constexpr qint64 kMaxHelpSize = 16 * 1024 * 1024;

}  // namespace

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("Справка"));
  auto* layout = new QVBoxLayout(this);
  reInfo = new QTextEdit(this);
  reInfo->setObjectName(QStringLiteral("reInfo"));
  reInfo->setReadOnly(true);
  reInfo->setLineWrapMode(QTextEdit::NoWrap);
  reInfo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  reInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  layout->addWidget(reInfo, 1);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  resize(640, 480);
}

void TfrmHelp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // loaded_ is set before loading, so a failed load is not tried or reported again on later
  // showings.
  if (loaded_) return;
  loaded_ = true;
  if (!LoadHelp())
    platform::ShowMessageBox(QString::fromLatin1(kProgramTitle),
                             QStringLiteral("Не удалось открыть файл справки (") + ProgramDir +
                                 QStringLiteral("help.rtf)."),
                             platform::MB_OK, this);
}

bool TfrmHelp::LoadHelp() {
  QFile file(ProgramDir + QStringLiteral("help.rtf"));
  // A file that does not open, or one over the limit, is refused before any byte is read.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxHelpSize) return false;
  const QByteArray bytes = file.readAll();
  std::vector<TRtfRun> runs;
  try {
    runs = ReadRtfText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const ERtfError&) {
    // Only parse errors are caught here; the box is not cleared, since nothing was inserted yet.
    return false;
  }
  reInfo->clear();
  QTextCursor cursor(reInfo->document());
  for (const TRtfRun& run : runs) {
    QTextCharFormat format;
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    cursor.insertText(run.text, format);
  }
  // The view opens at the top of the help, not at its end.
  reInfo->moveCursor(QTextCursor::Start);
  return true;
}

}  // namespace pv
