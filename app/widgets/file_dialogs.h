#pragma once
// The program's open and save file dialogs. Where a test answers modal
// windows (platform/message_box.h), the dialog is logged with its caption and
// the test's answer is the chosen name ("Cancel" cancels).
// They are Qt's own dialogs on every desktop, so that they speak the
// program's language (Qt's translations, qt_translations.h); their file list
// gives every column the room its texts take, widening the dialog up to the
// screen's width where needed.
#include <QFileDialog>
#include <QString>

#include <memory>

class QWidget;

namespace pv {

// Empty when cancelled. The filter is Qt's ("Tables (*.tab)").
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter);
// Asks before overwriting an existing file.
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter);

// The dialog both ask with, not yet shown; `folder` is where it starts (empty: the working folder).
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& caption, const QString& filter,
                                            QFileDialog::AcceptMode mode, const QString& folder = QString());

}  // namespace pv
