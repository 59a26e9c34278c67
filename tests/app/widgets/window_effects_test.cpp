// Small effects of the program's windows: text without anti-aliasing and the
// fade-in that runs on the event loop.
#include "app/widgets/window_effects.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QWidget>

namespace {

TEST(WindowEffects, LabelTextLosesItsAntialiasing) {
  QLabel label("Tavrix");
  pv::SetLabelFontNonAntialiased(&label);
  EXPECT_TRUE(label.font().styleStrategy() & QFont::NoAntialias);
  pv::SetLabelFontNonAntialiased(nullptr);
}

TEST(WindowEffects, FadeInRunsOnTheEventLoopAndEndsOpaque) {
  QWidget form;  // not shown: the test platform has no window opacity
  pv::FadeInForm(&form, 1);
  EXPECT_LT(form.windowOpacity(), 1.0);  // returned at once, not after the fade
  QElapsedTimer clock;
  clock.start();
  while (form.windowOpacity() < 1.0 && clock.elapsed() < 5000) QCoreApplication::processEvents();
  EXPECT_DOUBLE_EQ(form.windowOpacity(), 1.0);
}

}  // namespace
