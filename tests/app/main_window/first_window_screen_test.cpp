// The main window as a first start shows it on screens from 800 x 600 up:
// never beyond the screen's free area, frame included, with every menu, the
// base-map list and the whole status bar on the screen. The off-screen
// platform has one screen of its own (800 x 800) and a 2-pixel window frame;
// each screen size of the table runs the same tests in a child process whose
// platform is given a screen of that size. Where the machine has Xvfb and
// openbox, the same tests run again on X screens of 800 x 600 and 1024 x 768
// under that window manager, which draws real frames (title bars included)
// at a moment of its own.
// Screenshots (the screen with the window where it is) go to
// build/test-output/app/.
#include "app/main_window/first_window_geometry.h"
#include "app/main_window/main_window.h"

#include "app/startup/user_config.h"
#include "app/startup/admin_switch.h"
#include "app/tool_windows/status_window.h"
#include "app/widgets/status_bar.h"
#include "app/widgets/window_placement.h"
#include "../caption_fit.h"
#include "../closed_server_home.h"
#include "webmap/settings/globals.h"

#include <gtest/gtest.h>

#include "support/event_loop.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kOutputFolder = QStringLiteral(TEST_OUTPUT_DIR "/app");
// Tests that run the screen tests in a child name its picture by their kind
// of screen, so that two of them running at once keep their own pictures.
constexpr char kShotKind[] = "FIRST_WINDOW_SHOT_KIND";
QString ShotPath(const QString& kind, const QString& where) {
  return kOutputFolder + QStringLiteral("/first_window_%1%2.png").arg(kind.isEmpty() ? QString() : kind + '_', where);
}

// Where a first start puts a window: the table covers a screen that holds
// the wanted size, one that is narrower, one that is smaller both ways, a
// screen with a panel at its top, and a second screen to the right.
TEST(FirstWindowGeometry, AtMostTheFreeAreaFrameIncludedAndCentredOnIt) {
  const QMargins frame(4, 30, 4, 4);
  struct Case {
    const char* what;
    QSize wanted;
    QRect available;
    QRect expected;
  };
  const Case cases[] = {
      {"room enough", {1133, 700}, {0, 0, 1920, 1080}, {393, 203, 1133, 700}},
      {"narrower screen", {1133, 700}, {0, 0, 1024, 768}, {4, 47, 1016, 700}},
      {"smaller both ways", {1133, 700}, {0, 0, 800, 600}, {4, 30, 792, 566}},
      {"panel at the top", {1133, 700}, {0, 24, 800, 576}, {4, 54, 792, 542}},
      {"second screen", {1000, 700}, {1920, 0, 1280, 1024}, {2060, 175, 1000, 700}},
  };
  for (const Case& c : cases) {
    const QRect place = pv::FirstWindowGeometry(c.wanted, c.available, frame);
    EXPECT_EQ(place, c.expected) << c.what;
    EXPECT_TRUE(c.available.contains(place.marginsAdded(frame))) << c.what;
  }
  // Without a frame the window may fill the free area exactly.
  EXPECT_EQ(pv::FirstWindowGeometry({1133, 700}, {0, 0, 800, 600}, {}), QRect(0, 0, 800, 600));
}

class FirstWindowOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir().mkpath(kOutputFolder));
    home_.WriteConfig();
  }

  pv_test::ClosedServerHome home_;
};

QRect OnScreen(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

// The screen as the user sees it: its background, the window's frame (the
// off-screen platform draws none: its margins are drawn here with the title
// in them) and the window's contents where the window lies.
QImage ScreenWith(const QWidget& window, const QRect& screen) {
  QImage shot(screen.size(), QImage::Format_RGB32);
  shot.fill(QColor(30, 30, 30));
  QPainter painter(&shot);
  const QRect frame = window.frameGeometry().translated(-screen.topLeft());
  painter.fillRect(frame, QColor(45, 70, 110));
  painter.setPen(Qt::white);
  painter.drawText(frame.adjusted(4, 0, -4, 0), Qt::AlignTop | Qt::AlignLeft, window.windowTitle());
  painter.drawPixmap(OnScreen(window).topLeft() - screen.topLeft(), const_cast<QWidget&>(window).grab());
  return shot;
}

TEST_F(FirstWindowOnScreen, TheWindowItsMenusMapListAndStatusBarLieOnTheScreen) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  window.show();
  // Until the frame the platform gives the window is known and the window and its drop-down keep their places.
  ASSERT_TRUE(pv::test::RunUntil([&] { return pv::FirstWindowSettled(window); })) << "no frame known";
  auto* maps = window.findChild<QComboBox*>(QStringLiteral("cbMaps"));
  ASSERT_NE(maps, nullptr);
  ASSERT_TRUE(pv::test::RunUntilSteady([&] { return pv::test::PlaceText(window) + pv::test::PlaceText(*maps); }));

  const QRect screen = window.screen()->availableGeometry();
  const std::string where = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
  ASSERT_GE(screen.width(), 800) << where;
  EXPECT_TRUE(screen.contains(window.frameGeometry())) << where;
  EXPECT_FALSE(window.frameGeometry() == window.geometry()) << "the platform gives the window a frame";

  for (QAction* menu : window.menuBar()->actions()) {
    if (!menu->isVisible()) continue;
    const QRect title = window.menuBar()->actionGeometry(menu).translated(OnScreen(*window.menuBar()).topLeft());
    EXPECT_TRUE(screen.contains(title)) << where << ": menu " << menu->text().toStdString();
  }
  EXPECT_TRUE(screen.contains(OnScreen(*maps))) << where << ": the base-map list";
  const pv::TStatusBar& status = *window.StatusBar();
  EXPECT_TRUE(screen.contains(OnScreen(status))) << where << ": the status bar";
  // Every cell whole, the last one (the status texts) at least as wide as designed.
  EXPECT_GE(status.width(), status.PanelLeft(pv::TStatusBar::kPanelCount)) << where;
  const std::vector<std::string> cut = pv_test::CutCaptions(window);
  EXPECT_TRUE(cut.empty()) << where << pv_test::Joined(cut);
  // The screen wide enough for one row of the top panel keeps that row.
  if (screen.width() >= 1280) {
    const QWidget& districts = *window.DistrictsButton();
    EXPECT_LT(maps->y(), districts.y() + districts.height()) << where << ": the base-map list in the first row";
  }

  EXPECT_TRUE(ScreenWith(window, window.screen()->geometry())
                  .save(ShotPath(qEnvironmentVariable(kShotKind), QString::fromStdString(where))));
}

// The administrator's status window lies whole on the free area, clear of the
// main window's menu and top panel, and at (700, 0) where that place is so.
TEST_F(FirstWindowOnScreen, TheStatusWindowLiesOnTheScreenClearOfTheBars) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({QString::fromLatin1(pv::kDefaultAdminSwitch)});
  ASSERT_TRUE(pv::AdminMode);
  const QWidget* status = window.StatusWindow();
  ASSERT_NE(status, nullptr);
  window.show();
  ASSERT_TRUE(pv::test::RunUntil([&] { return pv::FirstWindowSettled(window); })) << "no frame known";
  ASSERT_TRUE(pv::test::RunUntilSteady([&] { return pv::test::PlaceText(window) + pv::test::PlaceText(*status); }));

  const QRect screen = window.screen()->availableGeometry();
  const std::string where = std::to_string(screen.width()) + "x" + std::to_string(screen.height());
  const auto barsNow = [&] {
    return OnScreen(*window.menuBar()).united(OnScreen(*window.findChild<QWidget*>(QStringLiteral("pTop"))));
  };
  // A loaded window manager may carry out the last move well after the events
  // waiting now: the place is looked at once it is clear, or after the long cap.
  pv::test::RunUntil([&] { return !status->frameGeometry().intersects(barsNow()); });
  const QRect bars = barsNow();
  const QRect place = status->frameGeometry();
  EXPECT_TRUE(screen.contains(window.frameGeometry())) << where;
  EXPECT_TRUE(screen.contains(place)) << where << ": the status window";
  EXPECT_FALSE(place.intersects(bars)) << where << ": the status window over the bars";
  const QRect wanted(QPoint(700, 0), place.size());
  if (screen.contains(wanted) && !wanted.intersects(bars)) {
    EXPECT_EQ(place.topLeft(), QPoint(700, 0)) << where;
  }
}

// The place of a window that wants (700, 0) and must keep clear of a bar.
TEST(NearestClearPlace, InsideTheRoomAndClearOfTheBarsNearestToTheWantedPlace) {
  struct Case {
    const char* what;
    QRect wanted, room, bars;
    QPoint expected;
  };
  const Case cases[] = {
      {"clear and inside", {700, 0, 200, 180}, {0, 0, 1920, 1080}, {460, 210, 1000, 60}, {700, 0}},
      {"too far right", {700, 0, 200, 180}, {0, 0, 800, 600}, {0, 600, 800, 10}, {600, 0}},
      {"over the bars: below them", {700, 0, 200, 180}, {0, 0, 800, 600}, {0, 20, 800, 70}, {600, 90}},
      {"over the bars: above them", {700, 300, 200, 150}, {0, 0, 1024, 768}, {12, 400, 1000, 60}, {700, 250}},
      {"a panel at the top", {700, 0, 200, 180}, {0, 24, 1024, 744}, {0, 400, 1024, 60}, {700, 24}},
      {"no clear place: inside", {700, 0, 200, 180}, {0, 0, 800, 200}, {0, 20, 800, 70}, {600, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(pv::NearestClearPlace(c.wanted, c.room, c.bars).topLeft(), c.expected) << c.what;
}

// The tests above in a child process with the given platform and environment;
// `kind` names the screens in the picture it leaves.
void RunOnScreen(const QString& kind, const QString& where, const QString& program, const QStringList& arguments,
                 QProcessEnvironment environment) {
  const QString shot = ShotPath(kind, where);
  QFile::remove(shot);
  environment.insert(QString::fromLatin1(kShotKind), kind);
  QProcess child;
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(program, arguments);
  ASSERT_TRUE(child.waitForFinished(120000)) << where.toStdString();
  const QByteArray output = child.readAll();
  EXPECT_EQ(child.exitCode(), 0) << where.toStdString() << "\n" << output.toStdString();
  EXPECT_TRUE(output.contains("[  PASSED  ] 2 tests")) << where.toStdString() << "\n" << output.toStdString();
  EXPECT_TRUE(QFileInfo::exists(shot)) << "on the screen it was given: " << shot.toStdString();
}

const QString kScreenTests = QStringLiteral("--gtest_filter=FirstWindowOnScreen.*");

// The same test, each time on a screen of another size.
TEST(FirstWindowOnScreens, EveryScreenFrom800x600Up) {
  QTemporaryDir folder;
  for (const QSize size : {QSize(800, 600), QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
    const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    const QString config = folder.filePath(where + QStringLiteral(".json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,)"
                              R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(size.width())
                   .arg(size.height())
                   .toUtf8());
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    RunOnScreen(QStringLiteral("offscreen"), where, QCoreApplication::applicationFilePath(), {kScreenTests},
                environment);
  }
}

// Under a window manager on X screens that leave little room: the frame it
// draws (its title bar above the window) is known only some time after the
// window shows.
TEST(FirstWindowOnScreens, UnderAWindowManagerFrom800x600) {
  if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
    GTEST_SKIP() << "needs xvfb-run, openbox and xprop";
  // openbox first; the tests start once it has announced itself on the root window (at most 10 s).
  const QString script = QStringLiteral(
      "openbox --sm-disable >/dev/null 2>&1 &\n"
      "for i in $(seq 200); do\n"
      "  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break\n"
      "  sleep 0.05\n"
      "done\n"
      "exec \"$0\" \"$@\"\n");
  for (const QSize size : {QSize(800, 600), QSize(1024, 768)}) {
    const QString where = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.remove(QStringLiteral("DISPLAY"));
    RunOnScreen(QStringLiteral("openbox"), where, QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 %1x24").arg(where),
                 QStringLiteral("sh"), QStringLiteral("-c"), script, QCoreApplication::applicationFilePath(), kScreenTests},
                environment);
  }
}

}  // namespace
