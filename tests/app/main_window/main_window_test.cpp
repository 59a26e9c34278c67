/*
 * Drives the main window through its start-up, show and close, and checks the status steps, title,
 * menus, status bar cells, server lamp, saved settings, administrator switch and single-instance
 * wake-up. Each fixture test points TAVRIX_HOME at its own temporary folder, so the user's config
 * file and cache resolve inside it and start empty. Process-wide globals (administrator mode,
 * status window handle, termination request) survive between windows, so they are reset before
 * each test and between loop iterations. The status bar and PrepareUserConfig are also exercised
 * alone, without a window.
 */
#include "app/main_window/main_window.h"
#include "app/tool_windows/status_window.h"

#include "app/map_window/map_window.h"

#include "app/startup/program_termination.h"
#include "app/startup/single_instance.h"
#include "app/startup/splash_window.h"
#include "app/widgets/status_bar.h"
#include "app/startup/user_config.h"
#include "platform/ini_file.h"
#include "webmap/cache/tile_cache.h"
#include "webmap/settings/globals.h"
#include "webmap/settings/params.h"
#include "webmap/tiles/wms_layer.h"

#include <gtest/gtest.h>

#include "support/event_loop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <functional>

namespace {

using pv::test::RunUntil;

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// expected empty content.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Parent folders are made first because a fresh home has no data folder yet; the ASSERT only
// leaves this helper, and the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A flat fill gives 1 and a two-colour block gives 2, so a count above 2 shows that text or other
// detail was drawn in the region.
int DistinctColours(const QImage& image) {
  QSet<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return static_cast<int>(colours.size());
}

// Only top-level actions that are visible are listed, so menus that exist but are hidden do not
// show up.
QStringList VisibleMenus(QMainWindow& window) {
  QStringList titles;
  for (QAction* action : window.menuBar()->actions())
    if (action->isVisible()) titles << action->text();
  return titles;
}

// Every test is a fresh user of a fresh program.
class MainWindowTest : public ::testing::Test {
 protected:
  // The old value is kept for TearDown, and the globals are reset because an earlier test's window
  // may have left them set.
  void SetUp() override {
    previousHome_ = qgetenv("TAVRIX_HOME");
    qputenv("TAVRIX_HOME", QFile::encodeName(home_.path()));
    ResetGlobals();
  }
  // Tests that build several windows in a loop call this between them, since FormCreate reads and
  // sets these globals.
  static void ResetGlobals() {
    pv::AdminMode = false;
    pv::StatusWnd = platform::WindowHandle::None;
    pv::NotifyStatus = false;
    pv::ClearTerminationRequest();
  }
  void TearDown() override { qputenv("TAVRIX_HOME", previousHome_); }

  // Removed with its contents when the fixture is destroyed, after TearDown has restored the
  // variable.
  QTemporaryDir home_;
  QByteArray previousHome_;
};

TEST_F(MainWindowTest, StartUpShowsItsStepsInOrderAndTheWindowAsBuilt) {
  QStringList shown;
  auto* splash = new pv::TfrmStart;
  // The pointer turns null when the splash is deleted, so the slot never reads a freed splash and
  // the test can see when it goes.
  QPointer<pv::TfrmStart> splashAlive = splash;
  QStringList splashTexts;
  // Another program holds the configured port of the local server, so it stays off.
  QTcpServer busy;
  // The system picks a free port; holding it here makes that port taken when it is written as the
  // configured server port.
  ASSERT_TRUE(busy.listen(QHostAddress::AnyIPv4));
  WriteFile(pv::UserConfigPath(), "[Server]\r\nPort=" + QByteArray::number(busy.serverPort()) + "\r\n");
  {
    pv::TfrmMain window(nullptr, splash);
    QObject::connect(&window, &pv::TfrmMain::StatusShown, [&](const QString& text) {
      shown << text;
      // The splash text is taken at the moment of each step, so the two lists match only if the
      // splash follows every step as it happens.
      if (splashAlive) splashTexts << splashAlive->Status();
    });
    // An empty parameter list, so no administrator mode.
    window.FormCreate({});
    // The server starts right after the window's first paint.
    EXPECT_EQ(shown, (QStringList{"Запуск программы", "Загрузка скриптов", "Запуск сервера"}));
    EXPECT_EQ(splashTexts, shown) << "the splash shows every step";
    EXPECT_TRUE(window.Started());
    EXPECT_TRUE(window.ProjLoaded());
    EXPECT_FALSE(pv::TerminationRequested());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Карта Тарвенского края (версия: 1.0.0.0)"));
    EXPECT_EQ(window.minimumSize(), QSize(750, 400));
    EXPECT_EQ(VisibleMenus(window), (QStringList{"Файл", "Сервис", "Справка"}));
    EXPECT_EQ(pv::MainWnd.load(), window.Handle());
    EXPECT_EQ(pv::LevelWnd.load(), window.Handle());

    const pv::TStatusBar& status = *window.StatusBar();
    // At the default density each cell keeps its width from the constant table.
    for (int i = 0; i < pv::TStatusBar::kPanelCount; ++i)
      EXPECT_EQ(status.PanelWidth(i), pv::TStatusBar::kPanelWidths[i]) << "panel " << i;
    EXPECT_EQ(status.PanelText(4), QStringLiteral("заголовок"));
    EXPECT_EQ(status.PanelAlignment(4), Qt::AlignCenter);
    EXPECT_EQ(status.ServerLed()->toolTip(), QStringLiteral("Сервер не запущен"));
    EXPECT_EQ(status.UpdateModeHint()->toolTip(), QStringLiteral("Режим обновления тайлов"));
    // Cell 2: a server that did not start stays red, whatever address the settings hold.
    for (const char* lastUrl : {"", "http://192.0.2.1:8080/"}) {
      pv::Params->LastUrl = QString::fromLatin1(lastUrl);
      // Message 1 then 2 is one request starting and ending; with the server off the lamp must
      // stay red for either LastUrl.
      platform::SendNotifyMessage(window.Handle(), platform::WM_USER + 10, 1, 0);
      platform::SendNotifyMessage(window.Handle(), platform::WM_USER + 10, 2, 0);
      EXPECT_EQ(status.ServerLedColour(), QColor(255, 0, 0)) << lastUrl;
      EXPECT_EQ(status.ServerLed()->toolTip(), QStringLiteral("Сервер не запущен")) << lastUrl;
    }

    // Showing gives the first paint, which starts the server, and also frees the splash.
    window.show();
    EXPECT_TRUE(splashAlive.isNull()) << "showing the main window frees the splash";
    // Waits up to 10 seconds, in 50 ms slices, for the fourth status that follows the server's
    // start.
    QElapsedTimer clock;
    clock.start();
    while (shown.size() < 4 && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The settings name no tile server: the final status says so, which
    // section and key to add, and the path of the user's own file.
    const QString noServer = QStringLiteral("Не задан сервер тайлов: добавьте [TileServer] Address=адрес в ") +
                             QDir::toNativeSeparators(pv::UserConfigPath());
    EXPECT_EQ(shown, (QStringList{"Запуск программы", "Загрузка скриптов", "Запуск сервера", noServer}));
    // The path in the message ends in the home folder plus data/config.ini, so UserConfigPath
    // lives under TAVRIX_HOME.
    EXPECT_TRUE(noServer.endsWith(home_.path() + QStringLiteral("/data/config.ini"))) << noServer.toStdString();
    // The cell is narrower than the text: its hint gives the whole of it.
    EXPECT_EQ(status.PanelToolTip(pv::TStatusBar::kPanelCount - 1), noServer);
    // The tooltip names the very port held by the busy listener.
    EXPECT_EQ(status.ServerLed()->toolTip(),
              QStringLiteral("Сервер не запущен: порт %1 занят другой программой или недоступен. "
                             "Другой порт задаётся настройкой [Server] Port")
                  .arg(busy.serverPort()))
        << "its port is taken";
    // Closing stops the server and emits one more status after the four start-up ones.
    window.close();
    EXPECT_EQ(shown.last(), QStringLiteral("Остановка сервера"));
  }
}

// The view settings and the cache limits reach the main map's tiled layer and
// the tile cache during the start-up.
TEST_F(MainWindowTest, StartUpHandsTheSettingsToTheTiledLayerAndTheCache) {
  // Each pass writes a fresh config with CRLF endings and builds a new window, then resets the
  // globals for the next pass.
  for (const bool showLoading : {true, false}) {
    WriteFile(pv::UserConfigPath(), QByteArray("[View]\r\nShowTileLoading=") + (showLoading ? "1" : "0") + "\r\n");
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate({});
    ASSERT_TRUE(window.MainMap() && window.MainMap()->WebMap());
    EXPECT_EQ(window.MainMap()->WebMap()->ShowTileLoading(), showLoading);
    ASSERT_TRUE(pv::WMSCacheManager);
    // The setting is in megabytes; the shift by 20 multiplies by 1048576, so 1000 gives 1048576000
    // bytes, and widening first keeps 2048 and above from overflowing an int.
    EXPECT_EQ(pv::WMSCacheManager->MaxSize(), std::int64_t{pv::Params->MaxCacheSize} << 20);
    EXPECT_EQ(pv::WMSCacheManager->DeleteBatch(), 950);
    ResetGlobals();
  }
}

// Cell 2 is painted whole in the server's colour, and a skin switch keeps it.
TEST(StatusBar, TheServerCellKeepsItsColourAcrossSkins) {
  pv::TStatusBar status;
  // A width of 900 leaves room for all cells, so cell 2 is laid out where PanelLeft says.
  status.resize(900, status.sizeHint().height());
  QFile skin(QStringLiteral(PV_BIN_DIR "/skins/MacMetal.qss"));
  ASSERT_TRUE(skin.open(QIODevice::ReadOnly));
  const QString skinSheet = QString::fromUtf8(skin.readAll());
  // Both greens and red, each painted under the skin and under no style sheet.
  for (const QColor& colour : {QColor(0, 255, 0), QColor(0, 128, 0), QColor(255, 0, 0)}) {
    status.SetServerColour(colour);
    for (const QString& sheet : {skinSheet, QString()}) {
      // The style sheet is application-wide; the last pass sets an empty one, leaving later tests
      // unskinned.
      qApp->setStyleSheet(sheet);
      const QImage shot = status.grab().toImage();
      const int middle = shot.height() / 2;
      // Three points 1, 8 and 18 pixels inside cell 2 on the middle row must all be the colour, so
      // the whole cell is filled, not a dot.
      for (const int x : {status.PanelLeft(2) + 1, status.PanelLeft(2) + 8, status.PanelLeft(2) + 18})
        EXPECT_EQ(shot.pixelColor(x, middle), colour) << x << (sheet.isEmpty() ? " plain" : " skinned");
      EXPECT_EQ(status.ServerLedColour(), colour);
    }
  }
}

TEST_F(MainWindowTest, OnlyOneParameterEqualToTheSwitchTurnsOnTheAdministratorMode) {
  struct Case {
    QStringList parameters;
    QByteArray switchSetting;  // [Program] AdminSwitch, empty for none
    bool admin;
  };
  // Exactly one parameter equal to the switch is needed; with no AdminSwitch setting the switch is
  // "--admin", the match is case-sensitive, any extra parameter before or after cancels it, and a
  // configured switch replaces "--admin".
  for (const Case& c : {Case{{}, "", false},
                        {{"--admin"}, "", true},
                        {{"--admin", "x"}, "", false},
                        {{"x", "--admin"}, "", false},
                        {{"--Admin"}, "", false},
                        {{"other"}, "", false},
                        {{"open-sesame"}, "open-sesame", true},
                        {{"--admin"}, "open-sesame", false}}) {
    ResetGlobals();
    const QString config = pv::UserConfigPath();
    // Removing the file keeps an earlier pass's AdminSwitch from carrying over; cases with no
    // setting start from the seeded defaults.
    QFile::remove(config);
    if (!c.switchSetting.isEmpty()) WriteFile(config, "[Program]\nAdminSwitch=" + c.switchSetting + "\n");
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate(c.parameters);
    // The parameters joined by '|' and the switch name the failing case.
    const std::string label = c.parameters.join('|').toStdString() + " / " + c.switchSetting.toStdString();
    EXPECT_EQ(pv::AdminMode, c.admin) << label;
    EXPECT_EQ(window.AdminItemsVisible(), c.admin) << label;
    EXPECT_EQ(VisibleMenus(window).contains(QStringLiteral("Вид")), c.admin) << label;
    EXPECT_EQ(VisibleMenus(window).contains(QStringLiteral("Tools")), c.admin) << label;
    // An administrator start drops the 750 by 400 minimum size.
    EXPECT_EQ(window.minimumSize(), c.admin ? QSize(0, 0) : QSize(750, 400)) << label;
    EXPECT_EQ(pv::NotifyStatus.load(), c.admin) << label;
    // The status window is made only by an administrator start, and takes the status messages.
    ASSERT_EQ(window.StatusWindow() != nullptr, c.admin) << label;
    EXPECT_EQ(pv::StatusWnd.load(), c.admin ? window.StatusWindow()->Handle() : platform::WindowHandle::None)
        << label;
  }
}

TEST_F(MainWindowTest, SettingsAreSeededOnFirstStartAndWrittenBackOnClose) {
  const QString config = pv::UserConfigPath();
  {
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate({});
    // The first start copies the default file byte for byte.
    EXPECT_EQ(ReadFile(config), ReadFile(pv::ProgramDir + "data/config.ini_default"));
    // Group write, other write and other read must all be off on the user's file.
    EXPECT_EQ(QFileInfo(config).permissions() & (QFile::WriteGroup | QFile::WriteOther | QFile::ReadOther), 0);
    // The tile cache and its limit beside it.
    EXPECT_TRUE(QFileInfo::exists(pv::CommonDataDir() + "data/cache.db3"));
    EXPECT_EQ(ReadFile(pv::CommonDataDir() + "data/cache.ini"), QByteArray("[Cache]\nMaxCacheSize=1000\n"));
  }
  // PositionX has a comma as decimal separator; the second start must read it as 92.5 and write it
  // back with a dot.
  WriteFile(config, "[Map]\nPositionX=92,5\nPositionY=56.25\nPositionZ=12\nMapID={E_028416-0002}\n");
  {
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate({});
    // The first 11 bytes show the file with content was not replaced by the defaults at start.
    EXPECT_EQ(ReadFile(config).left(11), QByteArray("[Map]\nPosit")) << "a file with content is kept";
  }
  // Read after the window's scope ends, since the settings are written back on close.
  const platform::IniFile saved(QFile::encodeName(config).toStdString());
  EXPECT_EQ(saved.ReadString("Map", "PositionX", {}), QStringLiteral("92.5"));
  EXPECT_EQ(saved.ReadString("Map", "PositionY", {}), QStringLiteral("56.25"));
  EXPECT_EQ(saved.ReadInteger("Map", "PositionZ", 0), 12);
  EXPECT_EQ(saved.ReadString("Map", "MapID", {}), QStringLiteral("{E_028416-0002}"));
}

TEST(PrepareUserConfig, FillsOnlyAnEmptyFileFromTheDefaultsThatExist) {
  struct Case {
    const char* name;
    QByteArray userFile;  // "-" for a missing file
    QByteArray defaultFile;
    QByteArray plainFile;
    QByteArray expected;
  };
  // A missing or empty user file is filled from config.ini_default if it exists, else from
  // config.ini, else left empty; a file with content is never touched.
  for (const Case& c : {Case{"missing, both defaults", "-", "[A]\nB=default\n", "[A]\nB=plain\n", "[A]\nB=default\n"},
                        {"empty, both defaults", "", "[A]\nB=default\n", "[A]\nB=plain\n", "[A]\nB=default\n"},
                        {"empty, plain only", "", "-", "[A]\nB=plain\n", "[A]\nB=plain\n"},
                        {"empty, no defaults", "", "-", "-", ""},
                        {"with content", "[A]\nB=mine\n", "[A]\nB=default\n", "-", "[A]\nB=mine\n"}}) {
    QTemporaryDir folder;
    // The trailing slash lets the program folder be joined directly with "data/...".
    const QString program = folder.filePath("program/");
    const QString user = folder.filePath("user/data/config.ini");
    if (c.defaultFile != "-") WriteFile(program + "data/config.ini_default", c.defaultFile);
    if (c.plainFile != "-") WriteFile(program + "data/config.ini", c.plainFile);
    // "-" leaves the user file absent, so PrepareUserConfig has to create it.
    if (c.userFile != "-") WriteFile(user, c.userFile);
    pv::PrepareUserConfig(user, program);
    EXPECT_EQ(ReadFile(user), c.expected) << c.name;
    struct stat info {};
    ::stat(QFile::encodeName(user).constData(), &info);
    // The 0600 mode is checked only where the call made the file; existing files keep their own
    // mode.
    if (c.userFile == "-") {
      EXPECT_EQ(info.st_mode & 0777, 0600u) << c.name;
    }
  }
}

TEST(StatusBar, WidensItsCellsOnDenseScreensOnly) {
  struct Case {
    double dpi;
    double pixelRatio;
    std::array<int, 6> widths;
    int ledX;
    int hintX;
  };
  // At 120 dpi widths grow by 120/96 and round to nearest: 45 to 56, 21 to 26.25 then 26, 70 to
  // 87.5 then 88; 192 dpi at pixel ratio 2 is 96 logical dpi, so nothing widens.
  for (const Case& c : {Case{120, 1.0, {56, 250, 26, 275, 88, 125}, 308, 607},
                        {96, 1.0, {45, 200, 21, 220, 70, 100}, 247, 486},
                        {192, 2.0, {45, 200, 21, 220, 70, 100}, 247, 486}}) {
    pv::TStatusBar status;
    status.AdjustForDpi(c.dpi, c.pixelRatio);
    for (int i = 0; i < pv::TStatusBar::kPanelCount; ++i) EXPECT_EQ(status.PanelWidth(i), c.widths[i]) << c.dpi;
    EXPECT_EQ(status.ServerLed()->x(), c.ledX) << c.dpi;
    EXPECT_EQ(status.UpdateModeHint()->x(), c.hintX) << c.dpi;
  }
}

TEST_F(MainWindowTest, TheShownPositionIsSavedOnClose) {
  const QString config = pv::UserConfigPath();
  QDir().mkpath(QFileInfo(config).path());
  // The built-in maps use tile space; the position is kept in degrees.
  WriteFile(config, "[Map]\nPositionX=92.8\nPositionY=56.0\nPositionZ=10\n");
  {
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate({});
    ASSERT_TRUE(window.Started());
    window.resize(900, 600);
    window.show();
    // Leaving the scope destroys the window, which writes the shown position back to the file.
    RunUntil([&] { return window.isVisible(); });
  }
  const platform::IniFile saved(QFile::encodeName(config).toStdString());
  EXPECT_NEAR(saved.ReadString("Map", "PositionX", {}).toDouble(), 92.8, 1e-6);
  EXPECT_NEAR(saved.ReadString("Map", "PositionY", {}).toDouble(), 56.0, 1e-6);
  EXPECT_EQ(saved.ReadInteger("Map", "PositionZ", 0), 10);
  // MapID is written though the file gave none, naming the map that was current.
  EXPECT_EQ(saved.ReadString("Map", "MapID", {}), QStringLiteral("{7CB03857-01D3-4213-B7E4-7B46E063FE63}"));
}

// With the local server running, the lamp says so (on a network address or
// for this computer only) and turns lime while requests overlap.
TEST_F(MainWindowTest, TheServerLampShowsTheRunningServerAndItsRequests) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  const pv::TStatusBar& status = *window.StatusBar();
  EXPECT_EQ(status.ServerLed()->toolTip(), QStringLiteral("Сервер не запущен")) << "before the first paint";
  window.show();
  // The server starts only after the first paint, so the tooltip changes some time after show().
  ASSERT_TRUE(RunUntil([&] { return status.ServerLed()->toolTip() != QStringLiteral("Сервер не запущен"); }));
  const QColor idle = status.ServerLedColour();
  EXPECT_NE(idle, QColor(255, 0, 0));
  EXPECT_NE(status.ServerLed()->toolTip(), QStringLiteral("Сервер не запущен"));
  // The running server's tooltip carries the configured port.
  EXPECT_TRUE(status.ServerLed()->toolTip().contains(QString::number(pv::Params->Port)));
  const QColor busy(0, 255, 0);
  struct Step {
    int message;
    QColor colour;
  };
  // 1 opens a request and 2 closes one: two opens then one close still leave one open, so lime
  // stays; the second close returns the idle colour.
  for (const Step& step : {Step{1, busy}, Step{1, busy}, Step{2, busy}, Step{2, idle}}) {
    platform::SendNotifyMessage(window.Handle(), platform::WM_USER + 10, step.message, 0);
    EXPECT_EQ(status.ServerLedColour(), step.colour) << step.message;
  }
}

TEST_F(MainWindowTest, ALaterStartBringsAMinimisedWindowBack) {
  QTemporaryDir runtime;
  // The window listens on a channel in a temporary folder, so no other instance shares it.
  pv::TCommandChannel channel(pv::CommandChannelPath(runtime.path()));
  pv::TfrmMain window(&channel, nullptr);
  window.FormCreate({});
  window.showMinimized();
  ASSERT_TRUE(window.isMinimized());
  // "<BringToFront>" is sent with two other texts; each must be accepted by the channel.
  for (const char* text : {"<BringToFront>", "a b", "c"})
    ASSERT_EQ(pv::SendCommandMessage(pv::CommandChannelPath(runtime.path()), text), pv::SendResult::Sent);
  EXPECT_TRUE(RunUntil([&] { return !window.isMinimized() && window.isVisible(); }));
  // The channel ends empty, so the window read every message, not just the first.
  EXPECT_TRUE(RunUntil([&] { return !channel.ReadMessage().has_value(); }));
}

TEST_F(MainWindowTest, Screenshot) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  // Panel 0 gets text so the status bar's left edge is not blank in the picture.
  window.StatusBar()->SetPanelText(0, QStringLiteral("z12"));
  window.resize(900, 560);
  window.show();
  // One pass of events lays out and paints the window before grab().
  QCoreApplication::processEvents();
  const QPixmap client = window.grab();

  // The off-screen platform draws no window frame: the caption is drawn above.
  constexpr int kCaptionHeight = 28;
  // A 28-pixel strip is added above the client area for the drawn caption.
  QImage shot(client.width(), client.height() + kCaptionHeight, QImage::Format_RGB32);
  shot.fill(QColor(45, 70, 110));
  QPainter painter(&shot);
  // The 20-pixel icon sits 8 pixels from the left and (28 - 20) / 2 = 4 pixels down, centred in
  // the strip.
  painter.drawPixmap(8, (kCaptionHeight - 20) / 2, window.windowIcon().pixmap(20, 20));
  painter.setPen(Qt::white);
  // The title starts at x 36, right of the icon that ends at 28.
  painter.drawText(QRect(36, 0, shot.width() - 40, kCaptionHeight), Qt::AlignVCenter, window.windowTitle());
  painter.drawPixmap(0, kCaptionHeight, client);
  painter.end();

  const QString folder = QStringLiteral(TEST_OUTPUT_DIR "/app");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/main_window.png";
  ASSERT_TRUE(shot.save(file));
  const QImage saved(file);
  // 900 by 588: the client size plus the caption strip.
  EXPECT_EQ(saved.size(), QSize(900, 560 + kCaptionHeight));
  // The menu bar and the status bar carry text, they are not left blank.
  const int menuHeight = window.menuBar()->height();
  const int statusHeight = window.StatusBar()->height();
  // The left 300 pixels of the menu bar, just below the caption, must hold more than a background
  // and one other colour.
  EXPECT_GT(DistinctColours(saved.copy(0, kCaptionHeight, 300, menuHeight)), 2);
  // The left 45 pixels of the status bar, panel 0's width at the default density, hold the "z12"
  // text.
  EXPECT_GT(DistinctColours(saved.copy(0, saved.height() - statusHeight, 45, statusHeight)), 2);
}

}  // namespace
