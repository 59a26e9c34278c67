#include "app/widgets/file_dialogs.h"

#include "platform/message_box.h"

#include <QFileDialog>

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

}  // namespace

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter) {
  QString name;
  if (AnsweredByTest(caption, name)) return name;
  return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter) {
  QString name;
  if (AnsweredByTest(caption, name)) return name;
  return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
}

}  // namespace pv
