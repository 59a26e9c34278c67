// The start-up loads the program's map folders into the catalogue and fills
// the base-map lists from it.
#include "app/main_window/main_window.h"

#include "app/map_window/map_window.h"

#include "app/startup/program_termination.h"
#include "app/startup/user_config.h"
#include "platform/ini_file.h"
#include "support/event_loop.h"
#include "support/map_folder.h"
#include "support/message_log.h"
#include "support/upstream_tiles.h"
#include "webmap/settings/globals.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QUrl>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <filesystem>

namespace {

// Each test gets a temporary user home and a temporary program folder that holds a copy of the
// test maps; ProgramDir points at that folder while the test runs, and TearDown puts it back
// together with TAVRIX_HOME.
class MainWindowMapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousHome_ = qgetenv("TAVRIX_HOME");
    previousProgramDir_ = pv::ProgramDir;
    qputenv("TAVRIX_HOME", QFile::encodeName(home_.path()));
    pv::AdminMode = false;
    pv::ClearTerminationRequest();
    // A program folder whose map folder is spelt "maps".
    std::filesystem::copy(std::filesystem::path(TEST_DATA_DIR) / "maps",
                          std::filesystem::path(program_.path().toStdString()) / "maps",
                          std::filesystem::copy_options::recursive);
    // The trailing slash is needed because paths are built by plain joining, as in ProgramDir +
    // "maps/blacklist.ini".
    pv::ProgramDir = program_.path() + '/';
  }
  void TearDown() override {
    pv::ProgramDir = previousProgramDir_;
    qputenv("TAVRIX_HOME", previousHome_);
  }

  // False when the user's settings file could not be written.
  static bool WriteUserConfig(const QByteArray& text) {
    // The settings folder may not exist yet in a fresh home, so it is created first; the file is
    // replaced entirely, and the result is true only if every byte was written.
    const QString config = pv::UserConfigPath();
    QDir().mkpath(QFileInfo(config).absolutePath());
    QFile file(config);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
  }

  QTemporaryDir home_;
  QTemporaryDir program_;
  QByteArray previousHome_;
  QString previousProgramDir_;
};

TEST_F(MainWindowMapsTest, ListedMapsFillTheListsAndTheSavedMapIsSelected) {
  ASSERT_TRUE(WriteUserConfig("[Map]\nMapID={d1000000-0000-4000-8000-00000000000e}\n"
                              "[TileServer]\nAddress=http://127.0.0.1:9\n"));

  QStringList shown;
  pv::TfrmMain window(nullptr, nullptr);
  // Every status text is collected, because the count arrives later than FormCreate.
  QObject::connect(&window, &pv::TfrmMain::StatusShown, [&](const QString& text) { shown << text; });
  window.FormCreate({});
  // The count shows once the server has started, after the first paint.
  window.show();
  // The wait ends only once the count of loaded scripts is the latest text shown.
  EXPECT_TRUE(pv::test::RunUntil([&] { return shown.last() == QStringLiteral("Загружено скриптов: 5"); }));

  const auto* maps = window.findChild<QComboBox*>("cbMaps");
  const auto* panel = window.findChild<QListWidget*>("lbMaps");
  ASSERT_TRUE(maps && panel);
  QStringList titles;
  QList<int> ids;
  // Each entry's title and id are collected in list order, so both the order and the ids are
  // checked.
  for (int i = 0; i < maps->count(); ++i) {
    titles << maps->itemText(i);
    ids << maps->itemData(i).toInt();
  }
  // The Output=2 folder is served, not listed.
  EXPECT_EQ(titles, (QStringList{"Tavrix (яркая)", "Tavrix (светлая)", "Tavrix (тёмная)", "Alpha inner", "Alpha",
                                 "Gamma", "Delta"}));
  EXPECT_EQ(ids, (QList<int>{101, 102, 103, 1100, 1101, 1103, 1104}));
  // The panel list mirrors the combo entry for entry, and each of its items keeps the map id under
  // Qt::UserRole.
  ASSERT_EQ(panel->count(), maps->count());
  EXPECT_EQ(panel->item(6)->text(), "Delta");
  EXPECT_EQ(panel->item(6)->data(Qt::UserRole).toInt(), 1104);
  // The MapID saved in the settings names the folder listed as Delta, so Delta is selected and its
  // title becomes the tooltip.
  EXPECT_EQ(maps->currentText(), "Delta");
  EXPECT_EQ(maps->toolTip(), "Delta");
}

TEST_F(MainWindowMapsTest, UnknownSavedMapLeavesTheFirstSelected) {
  // A saved MapID that matches no entry leaves the first entry selected.
  ASSERT_TRUE(WriteUserConfig("[Map]\nMapID={00000000-0000-0000-0000-000000000000}\n"));

  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  const auto* maps = window.findChild<QComboBox*>("cbMaps");
  ASSERT_TRUE(maps);
  EXPECT_EQ(maps->currentIndex(), 0);
  EXPECT_EQ(maps->currentText(), "Tavrix (яркая)");
}

// The panel list's "Не добавлять при след.загрузке" on the entry of the id,
// in a window that starts and closes.
void DontLoadAtNextStart(int mapId) {
  // The window is destroyed when this helper returns, so anything that is written on close is on
  // disk once the helper is done.
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  auto* panel = window.findChild<QListWidget*>("lbMaps");
  auto* dontLoad = window.findChild<QAction*>("mDontLoad");
  ASSERT_TRUE(panel && dontLoad);
  // Row 0 is a built-in map, so the action must be disabled there; only the map folder's row
  // enables it.
  panel->setCurrentRow(0);  // a built-in map: no folder to leave out
  EXPECT_FALSE(dontLoad->isEnabled());
  // The row is found by its map id and not by its title.
  for (int row = 0; row < panel->count(); ++row)
    if (panel->item(row)->data(Qt::UserRole).toInt() == mapId) panel->setCurrentRow(row);
  EXPECT_TRUE(dontLoad->isEnabled());
  dontLoad->trigger();
}

// Opens of local folders caught instead of a file manager.
class FolderCatcher : public QObject {
  Q_OBJECT
 public:
  // While this object lives, opening a "file" URL calls its Open slot by name instead of starting
  // a file manager; the destructor removes the handler again, so later tests are not affected.
  FolderCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
  ~FolderCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  // The URLs are kept in the order they were opened.
  QList<QUrl> opened;

 public slots:
  // A slot, so that QDesktopServices can call it by name; this is why the class has Q_OBJECT and
  // the file includes its moc output.
  void Open(const QUrl& url) { opened << url; }
};

TEST_F(MainWindowMapsTest, TheListsMenuOpensOnlyAMapFoldersOwnFolder) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  auto* panel = window.findChild<QListWidget*>("lbMaps");
  auto* showDir = window.findChild<QAction*>("mShowDir");
  auto* dontLoad = window.findChild<QAction*>("mDontLoad");
  ASSERT_TRUE(panel && showDir && dontLoad);
  // The two folder actions belong to one menu, their parent, whose captions are checked in order.
  auto* menu = qobject_cast<QMenu*>(showDir->parent());
  ASSERT_TRUE(menu);
  QStringList captions;
  for (const QAction* item : menu->actions()) captions << item->text();
  EXPECT_EQ(captions, (QStringList{"Открыть папку", "Не добавлять при след.загрузке"}));

  FolderCatcher catcher;
  panel->setCurrentRow(0);  // a built-in map has no folder
  EXPECT_FALSE(showDir->isEnabled());
  EXPECT_FALSE(dontLoad->isEnabled());
  // Nothing may be opened for a built-in map.
  showDir->trigger();
  EXPECT_TRUE(catcher.opened.isEmpty());

  for (int row = 0; row < panel->count(); ++row)
    if (panel->item(row)->text() == QStringLiteral("Gamma")) panel->setCurrentRow(row);
  ASSERT_EQ(panel->currentItem()->text(), QStringLiteral("Gamma"));
  EXPECT_TRUE(showDir->isEnabled());
  EXPECT_TRUE(dontLoad->isEnabled());
  showDir->trigger();
  ASSERT_EQ(catcher.opened.size(), 1);
  const QUrl& opened = catcher.opened[0];
  ASSERT_TRUE(opened.isLocalFile()) << opened.toString().toStdString();
  const QFileInfo folder(opened.toLocalFile());
  EXPECT_TRUE(folder.isDir()) << opened.toString().toStdString();
  EXPECT_TRUE(QFileInfo::exists(folder.filePath() + QStringLiteral("/params.txt")));
  // Canonical paths are compared, so a temporary folder reached through a symbolic link still
  // matches; the folder opened must lie inside the program folder's copy of maps.
  EXPECT_TRUE(folder.canonicalFilePath().startsWith(QDir(program_.path()).canonicalPath() + QStringLiteral("/maps/")));
  EXPECT_EQ(folder.fileName(), QStringLiteral("Gamma"));
}

TEST_F(MainWindowMapsTest, ThePointerMovingIntoTheListGivesItTheFocus) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  window.show();
  window.activateWindow();
  // Keyboard focus moves only within an active window, so the test waits until the window is
  // active.
  ASSERT_TRUE(pv::test::RunUntil([&] { return window.isActiveWindow(); }));
  window.findChild<QAction*>("mMapListInPanel")->trigger();
  auto* panel = window.findChild<QListWidget*>("lbMaps");
  auto* maps = window.findChild<QComboBox*>("cbMaps");
  ASSERT_TRUE(panel && maps && panel->isVisible());
  // Focus is put on the main map first, so the check after the enter event shows that the event
  // moved it.
  window.MainMap()->setFocus();
  ASSERT_FALSE(panel->hasFocus());

  // The enter event is sent straight to the list, so it is handled before sendEvent returns and
  // the focus can be checked at once.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), panel->mapToGlobal(QPointF(5, 5)));
  QCoreApplication::sendEvent(panel, &enter);
  EXPECT_TRUE(panel->hasFocus());
}

// Starts a fresh window on the current program folder and returns the combo's titles in order; the
// list is empty if there is no combo.
QStringList ListedTitles() {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  const auto* maps = window.findChild<QComboBox*>("cbMaps");
  QStringList titles;
  for (int i = 0; maps && i < maps->count(); ++i) titles << maps->itemText(i);
  return titles;
}

TEST_F(MainWindowMapsTest, AMapLeftOutIsWrittenAtCloseAndMissingAtTheNextStart) {
  // Map 1101 is the folder listed as Alpha.
  DontLoadAtNextStart(1101);
  QFile list(pv::ProgramDir + "maps/blacklist.ini");
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  // The file gets one section, named by the left-out map's GUID, that holds its title.
  EXPECT_EQ(list.readAll(), QByteArray("[{A1000000-0000-4000-8000-00000000000A}]\ntitle=Alpha\n"));
  // At the next start Alpha is missing and the other entries keep their order.
  EXPECT_EQ(ListedTitles(), (QStringList{"Tavrix (яркая)", "Tavrix (светлая)", "Tavrix (тёмная)", "Alpha inner",
                                         "Gamma", "Delta"}));
}

TEST_F(MainWindowMapsTest, AnUnwritableListIsReportedAndTheSettingsAreStillWritten) {
  const QString listFile = pv::ProgramDir + "maps/blacklist.ini";
  {
    QFile list(listFile);
    // Only an empty file is created here; the mode change below then makes it read-only.
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  }
  ::chmod(QFile::encodeName(listFile).constData(), 0444);
  const pv_test::MessageLog messages;
  DontLoadAtNextStart(1101);
  // This program folder holds no districts database: that report is the other one.
  std::vector<std::string> reported = messages.NewLines();
  // Lines about the districts layer are removed, so only the report about the list is compared.
  std::erase_if(reported, [](const std::string& line) { return line.find("слоя районов") != std::string::npos; });
  // The line break of the message appears in the log as the literal characters backslash r
  // backslash n.
  EXPECT_EQ(reported, std::vector<std::string>{"Ошибка | Не удалось записать список исключённых карт:\\r\\n" +
                                                          listFile.toStdString()});
  const platform::IniFile settings(QFile::encodeName(pv::UserConfigPath()).toStdString());
  // A position key in the settings file shows that the settings were written even though the list
  // could not be.
  EXPECT_TRUE(settings.ValueExists("Map", "PositionX"));
}

TEST_F(MainWindowMapsTest, F1OpensTheAboutBox) {
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  QAction* about = nullptr;
  // The about action is found by its F1 shortcut; if several actions had that shortcut, the last
  // one found would win.
  for (QAction* action : window.findChildren<QAction*>())
    if (action->shortcut() == QKeySequence(Qt::Key_F1)) about = action;
  ASSERT_NE(about, nullptr);
  QString shown;
  QTimer closer;
  // trigger does not return while the modal box is open, so a timer that runs every 10 ms reads
  // the title of the active modal box and closes it, which lets the test go on.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      shown = box->windowTitle();
      box->close();
    }
  });
  closer.start(10);
  about->trigger();
  EXPECT_EQ(shown, QStringLiteral("О программе"));
}

// A map folder whose script does not compile: the switch says so at once.
TEST_F(MainWindowMapsTest, SwitchingToAMapWhoseScriptDoesNotCompileIsReported) {
  // The script stops in the middle of an expression, so it cannot compile.
  ASSERT_TRUE(pv_test::WriteMapFolder(
      program_.filePath("maps/Unfinished"),
      "[PARAMS]\r\nGUID={C0000000-0000-4000-8000-00000000000C}\r\nname=Unfinished\r\n"
      "DefURLBase=http://127.0.0.1:9/unfinished/\r\nEPSG=3785\r\nExt=.png\r\nLevelsCount=19\r\n",
      "begin\r\n  ResultURL := GetURLBase + ;\r\n"));

  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  ASSERT_TRUE(window.Started());
  const auto* maps = window.findChild<QComboBox*>("cbMaps");
  const int index = maps->findText("Unfinished");
  ASSERT_GE(index, 0);
  const pv_test::MessageLog log;
  // The switch uses the entry's id, read from its item data.
  window.SelectMap(maps->itemData(index).toInt());
  EXPECT_EQ(log.NewLines(),
            (std::vector<std::string>{"Tavrix | Невозможно выполнить скрипт. Карта не может быть показана."}));
  EXPECT_TRUE(window.isEnabled());
}

// A start on a saved map folder and position asks only for the tiles at the
// saved level: the switch to the saved map plans none at the start level 0.
TEST_F(MainWindowMapsTest, AStartOnASavedMapFetchesOnlyTheSavedLevelsTiles) {
  pv::test::UpstreamTiles upstream;
  // The folder's addresses are the upstream base followed by z/x/y.png, so each request path shows
  // the level that was asked for.
  ASSERT_TRUE(pv_test::WriteMapFolder(
      program_.filePath("maps/Upstream"),
      "[PARAMS]\r\nGUID={C0000000-0000-4000-8000-0000000000AB}\r\nname=Upstream\r\nDefURLBase=" +
          QByteArray::fromStdString(upstream.Base("up")) + "\r\nEPSG=3785\r\nExt=.png\r\nLevelsCount=19\r\n",
      "begin\r\n  ResultURL := GetURLBase + IntToStr(GetZ) + '/' + IntToStr(GetX) + '/' + IntToStr(GetY) + '.png';\r\n"
      "end.\r\n"));
  // The saved settings select this folder at level 5 and at a saved position.
  ASSERT_TRUE(WriteUserConfig(
      "[Map]\nMapID={C0000000-0000-4000-8000-0000000000AB}\nPositionX=92.8\nPositionY=56.0\nPositionZ=5\n"));

  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  ASSERT_TRUE(window.Started());
  window.resize(900, 600);
  window.show();
  // Level 5 is z 6 in this folder's addresses, level 0 z 1.
  const auto asked = [&](const std::string& level) {
    for (const auto& request : upstream.Seen())
      if (request.path.rfind("/up/" + level + "/", 0) == 0) return true;
    return false;
  };
  ASSERT_TRUE(pv::test::RunUntil([&] { return asked("6"); })) << "the saved level's tiles are fetched";
  // Checked once the saved level's tiles have been asked for; by then no tile of level 0 may have
  // been requested.
  EXPECT_FALSE(asked("1")) << "no tile of level 0";
}

}  // namespace

#include "main_window_maps_test.moc"
