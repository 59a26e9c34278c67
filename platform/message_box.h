#pragma once
// Every message box of the system goes through here. With PV_MESSAGES set
// (a file name, or "-" for standard error) each box is logged as one UTF-8
// line "caption | text" and answered without showing anything: with the
// default button, or the one PV_MESSAGES_ANSWER names when the box has it.
#include <QString>

class QWidget;

namespace platform {

// Button sets and default buttons as Windows numbers them.
enum MessageBoxFlags : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
};

// Results as Windows returns them.
enum MessageBoxResult : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

int ShowMessageBox(const QString& caption, const QString& text, unsigned flags = MB_OK,
                   QWidget* parent = nullptr);

// For modal windows of our own: true when a test answers instead of a user
// (PV_MESSAGES is set); the window is then logged like a box and not shown,
// or, where a test drives it with events queued before it opens, shown and
// closed by itself once those events have run.
bool ModalWindowsAnsweredByTest();
void LogModalWindow(const QString& caption, const QString& text);
// The button a test answers with (PV_MESSAGES_ANSWER, e.g. "OK" or "Cancel");
// empty when the window's default applies.
QString ModalWindowAnswer();

}  // namespace platform
