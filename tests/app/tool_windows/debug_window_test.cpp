// The program's debug window as debug mode shows it: at the top-left corner,
// its line count, the translation memo on request, and clearing.
#include "app/tool_windows/debug_window.h"
#include "webmap/util/debug_print.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

#include <thread>

namespace {

// Each test starts with debug lines going to the window; teardown turns debug mode off, frees the
// window and drops the listener, so the next test finds no window left over.
class DebugWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { pv::UseDebugWindowForDebugLines(); }
  void TearDown() override {
    pv::SetDebugMode(false, false);
    pv::FreeDebugWindow();
    pv::SetDebugModeListener(nullptr);
  }
  static pv::TDebugWindow* Window() { return pv::DebugWindow(); }
};

TEST_F(DebugWindowTest, ShowsLinesFromEveryThreadCountsThemAndClears) {
  // The second argument decides whether the translation memo's panel is shown, as this test and
  // the next one check from both sides.
  pv::SetDebugMode(true, true);
  pv::TDebugWindow* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->pos(), QPoint(0, 0));
  EXPECT_TRUE(window->mmoXlation->parentWidget()->isVisibleTo(window));

  pv::DebugPrint(QStringLiteral("first"));
  // The thread is joined before the events are processed, so its line reaches the memo after
  // "first".
  std::thread([] { pv::DebugPrint(QStringLiteral("from a thread")); }).join();
  // A line printed with false as its second argument is not added, so the count stays at two.
  pv::DebugPrint(QStringLiteral("not enabled"), false);
  QCoreApplication::processEvents();
  EXPECT_EQ(window->mmoDebug->toPlainText(), QStringLiteral("first\nfrom a thread"));
  EXPECT_EQ(window->lDebugLines->text(), QStringLiteral("Lines: 2"));

  window->ClearMemos();
  EXPECT_EQ(window->lDebugLines->text(), QStringLiteral("Lines: 0"));
}

TEST_F(DebugWindowTest, WithoutTranslationItsMemoStaysHiddenAndOffDropsLines) {
  pv::SetDebugMode(true, false);
  pv::TDebugWindow* window = Window();
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(window->mmoXlation->parentWidget()->isVisibleTo(window));
  // Once debug mode is off, printed lines are dropped and the count stays at zero.
  pv::SetDebugMode(false, false);
  pv::DebugPrint(QStringLiteral("dropped"));
  QCoreApplication::processEvents();
  EXPECT_EQ(window->lDebugLines->text(), QStringLiteral("Lines: 0"));
}

}  // namespace
