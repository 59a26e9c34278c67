/*
 * Tests ShowMessageBox, which takes Windows-style MB_ flags and returns ID answers, in two modes
 * chosen by PV_MESSAGES. When that variable names a log, no box is shown. Each box is appended
 * there as one 'caption | text' line and answered at once from PV_MESSAGES_ANSWER or the box's
 * default button. When the variable is unset, a real QMessageBox is shown and the pressed button
 * comes back, also when a worker thread asks for the box. The fixture points PV_MESSAGES at a file
 * in its own temporary folder, so each test reads only its own lines.
 */
#include "platform/message_box.h"

#include "platform/scoped_env.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>

#include <atomic>

#include <thread>
#include <vector>

namespace {

using namespace platform;

class MessageBoxLog : public ::testing::Test {
 protected:
  // Gives empty text when the log cannot be opened, as before any box has been logged.
  QString LogText() const {
    QFile file(logPath_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
  }
  QTemporaryDir dir_;
  // Member order matters: dir_ must exist before logPath_ is built from it, and logPath_ before
  // messages_ sets the variable to it.
  QString logPath_ = dir_.filePath("boxes.log");
  ScopedEnv messages_{"PV_MESSAGES", logPath_.toUtf8().constData()};
};

struct AnswerCase {
  unsigned flags;
  const char* answer;  // PV_MESSAGES_ANSWER, or null
  int expected;
};

TEST_F(MessageBoxLog, AnswersWithTheDefaultOrTheNamedButtonWhenTheBoxHasIt) {
  // A named answer matches a button's name in any case and is used only when the flags offer that
  // button. Otherwise, as with no answer or an empty one, the MB_DEFBUTTONn default answers, and a
  // default past the last button falls back to the first.
  const AnswerCase cases[] = {
      {MB_OK, nullptr, IDOK},
      {MB_OKCANCEL | MB_ICONQUESTION, nullptr, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, nullptr, IDCANCEL},
      {MB_YESNO | MB_DEFBUTTON2, nullptr, IDNO},
      {MB_YESNOCANCEL | MB_DEFBUTTON3, nullptr, IDCANCEL},
      {MB_RETRYCANCEL, nullptr, IDRETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, nullptr, IDIGNORE},
      {MB_YESNO | MB_DEFBUTTON3, nullptr, IDYES},  // no third button: the first
      {MB_YESNO, "No", IDNO},
      {MB_YESNOCANCEL, "Cancel", IDCANCEL},
      {MB_ABORTRETRYIGNORE, "retry", IDRETRY},
      {MB_ABORTRETRYIGNORE, "Abort", IDABORT},
      {MB_YESNO | MB_DEFBUTTON2, "Cancel", IDNO},  // not offered: the default
      {MB_OK, "Yes", IDOK},
      {MB_OKCANCEL, "Ignore", IDOK},
      {MB_RETRYCANCEL | MB_DEFBUTTON2, "", IDCANCEL},
  };
  for (const AnswerCase& c : cases) {
    // A null answer leaves PV_MESSAGES_ANSWER unset for that case.
    ScopedEnv answer("PV_MESSAGES_ANSWER", c.answer);
    EXPECT_EQ(ShowMessageBox("c", "t", c.flags), c.expected)
        << "flags 0x" << std::hex << c.flags << " answer " << (c.answer ? c.answer : "(none)");
  }
}

TEST_F(MessageBoxLog, WritesOneUtf8LinePerBoxWithLineBreaksSpelledOut) {
  {
    QFile existing(logPath_);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("earlier line\n");
  }
  // Carriage returns and line feeds are written as the escapes \r and \n so each box stays on one
  // line. The earlier line is kept because the log is appended to, and an empty text still ends in
  // the separator.
  ShowMessageBox("Ошибка", "Первая строка\r\nвторая\nтретья", MB_OK | MB_ICONERROR);
  LogModalWindow("Параметры слоя", "");
  EXPECT_EQ(LogText(),
            "earlier line\n"
            "Ошибка | Первая строка\\r\\nвторая\\nтретья\n"
            "Параметры слоя | \n");
  // Logging mode is what ModalWindowsAnsweredByTest reports.
  EXPECT_TRUE(ModalWindowsAnsweredByTest());
}

TEST(MessageBoxLogFallback, AnUnwritableLogSendsTheLineToStandardError) {
  // Both a '-' target and a path in a folder that does not exist send the line to standard error,
  // and the box is still answered from PV_MESSAGES_ANSWER.
  for (const char* target : {"-", "/nonexistent-folder/boxes.log"}) {
    ScopedEnv messages("PV_MESSAGES", target);
    ScopedEnv answer("PV_MESSAGES_ANSWER", "No");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ShowMessageBox("Внимание", "Удалить слой?", MB_YESNO), IDNO);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Внимание | Удалить слой?\n") << target;
    // ModalWindowAnswer gives the answer text as it was set.
    EXPECT_EQ(ModalWindowAnswer(), "No");
  }
}

TEST_F(MessageBoxLog, LinesOfConcurrentWritersNeverInterleave) {
  // Each line carries 300 'ж' characters, 600 bytes of UTF-8, from six threads at once. A torn or
  // merged write would change the line count or leave a line not ending in the whole text.
  constexpr int kThreads = 6, kLines = 150;
  const QString longText(300, QChar(u'ж'));
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) ShowMessageBox(QString("w%1").arg(t), longText);
    });
  for (std::thread& w : writers) w.join();
  const QStringList lines = LogText().split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), kThreads * kLines);
  for (const QString& line : lines) EXPECT_TRUE(line.endsWith(" | " + longText)) << line.left(20).toStdString();
}

TEST(MessageBoxOnScreen, WithoutTheLogTheBoxIsShownAndThePressedButtonComesBack) {
  ScopedEnv noLog("PV_MESSAGES", nullptr);
  // With PV_MESSAGES unset nothing answers for the test, so the box is really shown.
  EXPECT_FALSE(ModalWindowsAnsweredByTest());
  struct Case {
    unsigned flags;
    QMessageBox::StandardButton press;  // NoButton: close with Escape
    int expected;
  };
  const Case cases[] = {
      {MB_YESNOCANCEL, QMessageBox::No, IDNO},
      {MB_ABORTRETRYIGNORE, QMessageBox::Ignore, IDIGNORE},
      {MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL},
      {MB_OK, QMessageBox::NoButton, IDOK},
  };
  for (const Case& c : cases) {
    QString shownDefault;
    // Answer the box from the event loop it runs, as a user would.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      // Stopped before acting so the box is answered once, even if events are processed again
      // during the click.
      answerer.stop();
      if (box->defaultButton()) shownDefault = box->defaultButton()->text();
      // Escape gives Cancel on a box that has it and OK on an OK-only box.
      if (c.press == QMessageBox::NoButton) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &escape);
      }
      else box->button(c.press)->click();
    });
    answerer.start(10);
    EXPECT_EQ(ShowMessageBox("Вопрос", "Сохранить?", c.flags | MB_ICONQUESTION), c.expected);
    // Every box shown has a default button.
    EXPECT_FALSE(shownDefault.isEmpty());
  }
}

}  // namespace

namespace {

// ShowMessageBox is called off the main thread, while the main thread runs the event loop through
// which the box must appear; the worker blocks until it is answered.
TEST(MessageBoxOnScreen, ABoxAskedForByAWorkerIsShownByTheWindowThread) {
  ScopedEnv noLog("PV_MESSAGES", nullptr);
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      answerer.stop();
      box->button(QMessageBox::Retry)->click();
    }
  });
  answerer.start(10);
  std::atomic<int> result{0};
  std::thread worker([&] { result = ShowMessageBox("Сеть", "Повторить?", MB_RETRYCANCEL | MB_DEFBUTTON2); });
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // 0 is taken as no answer yet, so the loop ends as soon as the worker stores the button.
    if (result != 0) loop.quit();
  });
  poll.start(5);
  QTimer::singleShot(10000, &loop, &QEventLoop::quit);  // a failure must not hang the run
  loop.exec();
  for (int i = 0; result == 0 && i < 1000; ++i) {  // not answered: close the box so the worker can end
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  worker.join();
  EXPECT_EQ(result, IDRETRY);
}

}  // namespace
