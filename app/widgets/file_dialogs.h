#pragma once
// The program's open and save file dialogs. Where a test answers modal
// windows (platform/message_box.h), the dialog is logged with its caption and
// the test's answer is the chosen name ("Cancel" cancels).
#include <QString>

class QWidget;

namespace pv {

// Empty when cancelled. The filter is Qt's ("Tables (*.tab)").
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
// Asks before overwriting an existing file.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter);

}  // namespace pv
