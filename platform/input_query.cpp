/*
 * Asks for one line of text through QInputDialog or, under the test hook, logs the box and takes
 * the scripted answer instead; both paths return whether the value was confirmed.
 */
#include "platform/input_query.h"

#include "platform/message_box.h"

#include <QInputDialog>

namespace platform {

bool InputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent) {
  if (ModalWindowsAnsweredByTest()) {
    LogModalWindow(caption, prompt);
    const QString answer = ModalWindowAnswer();
    if (answer == QStringLiteral("Cancel")) return false;
    if (!answer.isEmpty() && answer != QStringLiteral("OK")) value = answer;
    return true;
  }
  // Stays false when the dialog is closed without confirming, so the value is kept.
  bool confirmed = false;
  const QString typed = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &confirmed);
  if (confirmed) value = typed;
  return confirmed;
}

}  // namespace platform
