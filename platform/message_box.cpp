#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QThread>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

struct ButtonInfo {
  MessageBoxResult result;
  const char* name;  // as PV_MESSAGES_ANSWER spells it
  QMessageBox::StandardButton qtButton;
};

constexpr ButtonInfo kOk{IDOK, "OK", QMessageBox::Ok};
constexpr ButtonInfo kCancel{IDCANCEL, "Cancel", QMessageBox::Cancel};
constexpr ButtonInfo kAbort{IDABORT, "Abort", QMessageBox::Abort};
constexpr ButtonInfo kRetry{IDRETRY, "Retry", QMessageBox::Retry};
constexpr ButtonInfo kIgnore{IDIGNORE, "Ignore", QMessageBox::Ignore};
constexpr ButtonInfo kYes{IDYES, "Yes", QMessageBox::Yes};
constexpr ButtonInfo kNo{IDNO, "No", QMessageBox::No};

// The buttons of a box, left to right, as the low four bits of the flags choose them.
std::vector<ButtonInfo> ButtonsOf(unsigned flags) {
  switch (flags & 0xFu) {
    case MB_OKCANCEL: return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE: return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    case MB_RETRYCANCEL: return {kRetry, kCancel};
    default: return {kOk};
  }
}

std::size_t DefaultIndexOf(unsigned flags, std::size_t buttonCount) {
  const std::size_t index = (flags >> 8) & 0xFu;
  return index < buttonCount ? index : 0;
}

const char* MessagesTarget() {
  const char* target = std::getenv("PV_MESSAGES");
  return (target && *target) ? target : nullptr;
}

int DefaultAnswer(unsigned flags) {
  const std::vector<ButtonInfo> buttons = ButtonsOf(flags);
  return buttons[DefaultIndexOf(flags, buttons.size())].result;
}

// The answer a test gives: the button PV_MESSAGES_ANSWER names when the box
// has it, otherwise the default button.
int TestAnswer(unsigned flags) {
  const std::vector<ButtonInfo> buttons = ButtonsOf(flags);
  if (const char* wanted = std::getenv("PV_MESSAGES_ANSWER"); wanted && *wanted) {
    for (const ButtonInfo& button : buttons)
      if (QString::fromLatin1(button.name).compare(QString::fromUtf8(wanted), Qt::CaseInsensitive) == 0)
        return button.result;
  }
  return DefaultAnswer(flags);
}

// Line breaks inside the caption or text are written as the two characters
// "\r" and "\n", so that one box stays one line.
std::string EscapedUtf8(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  std::string out;
  out.reserve(static_cast<std::size_t>(utf8.size()));
  for (char c : utf8) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

// Appends one line with a single write(), so that lines of concurrent
// writers (threads or processes) never interleave.
void AppendLogLine(const char* target, const QString& caption, const QString& text) {
  const std::string line = EscapedUtf8(caption) + " | " + EscapedUtf8(text) + "\n";
  const bool toStderr = std::strcmp(target, "-") == 0;
  int fd = toStderr ? STDERR_FILENO : ::open(target, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  const bool ownFile = fd >= 0 && !toStderr;
  if (fd < 0) fd = STDERR_FILENO;  // the log cannot be opened: the box is not lost
  ssize_t written;
  do {
    written = ::write(fd, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (ownFile) ::close(fd);
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & 0xF0u) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int ShowOnScreen(const QString& caption, const QString& text, unsigned flags, QWidget* parent) {
  const std::vector<ButtonInfo> buttons = ButtonsOf(flags);
  QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, parent);
  for (const ButtonInfo& button : buttons) box.addButton(button.qtButton);
  box.setDefaultButton(buttons[DefaultIndexOf(flags, buttons.size())].qtButton);
  // Closing the window counts as Cancel, or as OK for a box with OK alone.
  for (const ButtonInfo& button : buttons)
    if (button.result == IDCANCEL || buttons.size() == 1) box.setEscapeButton(box.button(button.qtButton));
  box.exec();
  const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
  for (const ButtonInfo& button : buttons)
    if (button.qtButton == pressed) return button.result;
  return DefaultAnswer(flags);
}

}  // namespace

int ShowMessageBox(const QString& caption, const QString& text, unsigned flags, QWidget* parent) {
  if (const char* target = MessagesTarget()) {
    AppendLogLine(target, caption, text);
    return TestAnswer(flags);
  }
  // Without a widget application there is nothing to show a box in: log to
  // standard error and take the default button.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    AppendLogLine("-", caption, text);
    return DefaultAnswer(flags);
  }
  QApplication* app = qApp;
  if (QThread::currentThread() == app->thread()) return ShowOnScreen(caption, text, flags, parent);
  // Boxes asked for by a worker are shown by the window thread.
  int result = IDCANCEL;
  QMetaObject::invokeMethod(
      app, [&] { result = ShowOnScreen(caption, text, flags, parent); }, Qt::BlockingQueuedConnection);
  return result;
}

bool ModalWindowsAnsweredByTest() { return MessagesTarget() != nullptr; }

QString ModalWindowAnswer() {
  const char* answer = std::getenv("PV_MESSAGES_ANSWER");
  return answer ? QString::fromUtf8(answer) : QString();
}

void LogModalWindow(const QString& caption, const QString& text) {
  if (const char* target = MessagesTarget()) AppendLogLine(target, caption, text);
}

}  // namespace platform
