// The main window's tool buttons, base-map lists and administrator commands
// on a started window with the built-in maps.
#include "app/main_window/main_window.h"
#include "../map_window_test_support.h"

#include "app/map_window/map_cursors.h"
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"
#include "app/map_window/map_window_modes.h"
#include "app/startup/program_termination.h"
#include "app/widgets/status_bar.h"
#include "app/startup/user_config.h"
#include "platform/cp1251.h"
#include "platform/ini_file.h"
#include "platform/number_format.h"
#include "platform/window_messages.h"
#include "webmap/cache/tile_cache.h"
#include "webmap/settings/globals.h"
#include "webmap/settings/params.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/tiles/wms_layer.h"

#include <gtest/gtest.h>

#include "support/event_loop.h"
#include "support/message_log.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLayout>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

using map_window_test::SendMouse;
using pv::test::RunUntil;

// Each tag picks one tool action through ToolAction; the distance test below pairs each tag with
// the mouse mode the main map should be in after that tool is chosen.
constexpr int kTagSelect = 0, kTagMove = 1, kTagZoom = 2, kTagZoomIn = 3, kTagZoomOut = 4, kTagInfo = 6,
              kTagDistance = 7;

// Each test gets its own user home: TAVRIX_HOME points at a fresh temporary folder, so the
// settings file a window writes when it is destroyed lands there and is read back only by windows
// of the same test.
class MainWindowCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Kept so that TearDown can put the variable back as it was before this test.
    previousHome_ = qgetenv("TAVRIX_HOME");
    qputenv("TAVRIX_HOME", QFile::encodeName(home_.path()));
    // These globals live across tests, so each one starts with administrator mode off, no status
    // window, no status notification and no pending termination request.
    pv::AdminMode = false;
    pv::StatusWnd = platform::WindowHandle::None;
    pv::NotifyStatus = false;
    pv::ClearTerminationRequest();
  }
  void TearDown() override {
    // Both variables are put back here, so neither outlives the test that changed it.
    qunsetenv("PV_MESSAGES_ANSWER");
    qputenv("TAVRIX_HOME", previousHome_);
  }

  // A started window, shown so that its position counts.
  static void Start(pv::TfrmMain& window) {
    // An ASSERT in this helper ends only Start and not the calling test, so a test goes on after a
    // failed start and reports its own failures as well.
    window.FormCreate({});
    ASSERT_TRUE(window.Started());
    ASSERT_TRUE(window.MainMap());
    // A fixed size keeps the pixel positions that the mouse tests use, such as 200,200 and
    // 300,300, inside the map.
    window.resize(900, 600);
    window.show();
    // Showing a window can take effect later, so the helper waits until the window is really
    // visible before the test goes on.
    RunUntil([&] { return window.isVisible(); });
  }

  // Declared first so that the folder exists before SetUp points TAVRIX_HOME at it.
  QTemporaryDir home_;
  QByteArray previousHome_;
};

TEST_F(MainWindowCommandsTest, ABaseMapChosenInEitherListIsShownAndSavedOnClose) {
  // Declared outside the inner block so that the GUID can be checked after the window is
  // destroyed, which is when its settings get written.
  QString chosenGuid;
  {
    pv::TfrmMain window(nullptr, nullptr);
    Start(window);
    auto* maps = window.findChild<QComboBox*>("cbMaps");
    auto* panelList = window.findChild<QListWidget*>("lbMaps");
    auto* panelItem = window.findChild<QAction*>("mMapListInPanel");
    auto* headerItem = window.findChild<QAction*>("aMUpdateHeader");
    ASSERT_TRUE(maps && panelList && panelItem && headerItem);
    pv::TMap* map = window.MainMap();

    // Entries carry their map id as item data, so findData(102) finds the built-in map by id and
    // not by its title.
    const int index = maps->findData(102);
    ASSERT_GE(index, 0);
    maps->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's pick, so the
    // signal is emitted by hand to run the window's handler.
    emit maps->activated(index);
    EXPECT_EQ(map->WebMap()->MapId(), 102);
    // The tooltip repeats the chosen entry's text, so a title too long for the combo can still be
    // read in full.
    EXPECT_EQ(maps->toolTip(), maps->itemText(index));
    EXPECT_TRUE(window.isEnabled());
    // A built-in map always updates by headers.
    EXPECT_FALSE(headerItem->isEnabled());
    EXPECT_TRUE(headerItem->isChecked());
    // Status panel 4 names the update mode that goes with the checked header item.
    EXPECT_EQ(window.StatusBar()->PanelText(4), QStringLiteral("заголовок"));

    // The list as a panel takes the combo's place and selection, and back.
    panelItem->trigger();
    // pRight holds the panel list, so it must be visible once the list is shown as a panel.
    EXPECT_FALSE(window.findChild<QWidget*>("pRight")->isHidden());
    EXPECT_TRUE(maps->isHidden());
    // Both lists hold the same entries in the same order, so a combo index and a panel row name
    // the same map; the next lines rely on this when they use the combo's index of map 103 as a
    // panel row.
    EXPECT_EQ(panelList->currentRow(), index);
    const int darkRow = maps->findData(103);
    panelList->setCurrentRow(darkRow);
    // setCurrentRow alone does not emit itemClicked, so the click is emitted by hand, as in the
    // combo case above.
    emit panelList->itemClicked(panelList->item(darkRow));
    EXPECT_EQ(map->WebMap()->MapId(), 103);
    // A second trigger switches back to the combo, which must take over the row chosen in the
    // panel.
    panelItem->trigger();
    EXPECT_FALSE(maps->isHidden());
    EXPECT_EQ(maps->currentIndex(), darkRow);
    // CurrentMapGUID returns CP1251 bytes; converting them gives a QString that can be compared
    // with the string read from the INI file.
    chosenGuid = platform::FromCp1251(map->CurrentMapGUID());
  }
  // With an empty GUID the check below could pass against the empty default of ReadString, so a
  // non-empty GUID is required first.
  ASSERT_FALSE(chosenGuid.isEmpty());
  // The window was destroyed at the end of the block above, so this reads what it wrote into the
  // temporary home.
  const platform::IniFile saved(QFile::encodeName(pv::UserConfigPath()).toStdString());
  EXPECT_EQ(saved.ReadString("Map", "MapID", {}), chosenGuid);
  // The default is true, so a missing key also fails the check; the panel was switched off again
  // before close, so false is expected.
  EXPECT_FALSE(saved.ReadBool("View", "UsePanelMapsList", true));

  // The next start shows the saved map.
  pv::TfrmMain window(nullptr, nullptr);
  // A second window in the same home reads the saved settings and must start on map 103.
  Start(window);
  EXPECT_EQ(window.MainMap()->WebMap()->MapId(), 103);
}

TEST_F(MainWindowCommandsTest, ZoomButtonsStopAtTheEndLevelsAndTheLevelIsShown) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  pv::TMap* map = window.MainMap();
  const auto* level = window.findChild<QLineEdit*>("eLevel");
  // Waits until both displays agree on a level: for level 4 the level box shows "4" and status
  // panel 0 shows "z5", because the status bar counts levels from 1.
  const auto shows = [&](int expected) {
    return RunUntil([&] {
      return window.StatusBar()->PanelText(0) == "z" + QString::number(expected + 1) &&
             level->text() == QString::number(expected);
    });
  };
  // Without at least two levels the top and the bottom would be the same, and the two loops below
  // could not tell the buttons apart.
  ASSERT_LT(map->MinLevel(), map->MaxLevel());
  // From the start: the saved level, in the box as it is and in the status bar counted from 1.
  EXPECT_EQ(map->Level(), pv::Params->PositionZ);
  EXPECT_TRUE(shows(map->Level()));

  // MaxLevel + 3 presses are more than the distance from any level to the top, so the extra
  // presses check that zooming in stops at MaxLevel.
  for (int i = 0; i <= map->MaxLevel() + 2; ++i) window.ToolAction(kTagZoomIn)->trigger();
  EXPECT_EQ(map->Level(), map->MaxLevel());
  EXPECT_TRUE(shows(map->MaxLevel()));

  // The same number of presses also covers the full range down to MinLevel, so the extra presses
  // check that zooming out stops there.
  for (int i = 0; i <= map->MaxLevel() + 2; ++i) window.ToolAction(kTagZoomOut)->trigger();
  EXPECT_EQ(map->Level(), map->MinLevel());
  EXPECT_TRUE(shows(map->MinLevel()));

  // Only the level message (-2) changes the level text.
  platform::PostMessage(window.Handle(), platform::WM_USER + 75, 3, 9);
  // wParam is unsigned, so -2 is passed as its two's-complement value; the expected display is
  // then "4" in the box and "z5" in the status bar.
  platform::PostMessage(window.Handle(), platform::WM_USER + 75, static_cast<std::uintptr_t>(-2), 4);
  EXPECT_TRUE(shows(4));
}

TEST_F(MainWindowCommandsTest, TheDistanceToolMeasuresUntilAnotherToolIsChosen) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  pv::TMap* map = window.MainMap();
  // Move is the tool that is checked after start-up, so the first case of the loop below leaves
  // the distance tool for a tool other than the one it came from.
  EXPECT_TRUE(window.ToolAction(kTagMove)->isChecked());

  // Each case holds the tag of the tool to switch to and the mouse mode that the main map should
  // be in after it; the zoom tool's mode is given as a plain number.
  struct Case {
    int tag;
    int mode;
  };
  for (const Case& c : {Case{kTagSelect, pv::kModeSelect}, {kTagZoom, 1}, {kTagInfo, pv::kModeInfo},
                        {kTagMove, pv::kModePan}}) {
    // Seeding panel 3 with text proves that choosing the distance tool clears it, rather than
    // merely finding it empty.
    window.StatusBar()->SetPanelText(3, "old");
    window.ToolAction(kTagDistance)->trigger();
    EXPECT_TRUE(pv::MapsManager->Measuring()) << c.tag;
    EXPECT_EQ(map->MouseMode(), pv::kModeDistance) << c.tag;
    EXPECT_EQ(window.StatusBar()->PanelText(3), QString()) << c.tag;

    // The measured length shows in the same cell.
    map->TotalText = QStringLiteral("1,5 км");
    map->PartText = QStringLiteral("(200 м)");
    pv::MapsManager->OnMeasure(map, 0);
    EXPECT_EQ(window.StatusBar()->PanelText(3), QStringLiteral("1,5 км (200 м)")) << c.tag;

    // Cursors are compared through their pixmaps turned into images, so the test checks that the
    // same picture is shown.
    EXPECT_EQ(map->PaintBox()->cursor().pixmap().toImage(), pv::MapCursor(pv::kCursorDistance).pixmap().toImage())
        << "the main map shows the distance cursor";

    // Each case leaves the distance tool for a different tool; the last case returns to Move, the
    // state that the loop started from.
    window.ToolAction(c.tag)->trigger();
    EXPECT_EQ(map->PaintBox()->cursor().pixmap().toImage(),
              pv::MapCursor(pv::CursorNumberOfMode(c.mode, true)).pixmap().toImage())
        << c.tag;
    // Leaving the tool must end measuring for the whole manager, and not only switch the map's
    // mouse mode.
    EXPECT_FALSE(pv::MapsManager->Measuring()) << c.tag;
    EXPECT_EQ(map->MouseMode(), c.mode) << c.tag;
    EXPECT_TRUE(window.ToolAction(c.tag)->isChecked()) << c.tag;
    EXPECT_FALSE(window.ToolAction(kTagDistance)->isChecked()) << c.tag;
    // The length text goes when the tool does, even though OnMeasure had filled it.
    EXPECT_EQ(window.StatusBar()->PanelText(3), QString()) << c.tag;
  }
}

// Adds up the selected objects of each layer of the view, so it gives 0 both when nothing is
// selected and when the view has no layers.
int SelectedObjects(PvMapView* view) {
  int selected = 0;
  for (int32_t index = 0; index < GetAmountLays(view); ++index) selected += GetSizeSelectObjects(view, index);
  return selected;
}

// "Двигать", the state after start-up, pans from the first pixel of a left
// drag with the moving hand; it never selects.
TEST_F(MainWindowCommandsTest, TheMoveToolPansAtOnceWithTheHandAndSelectsNothing) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  pv::TMap* map = window.MainMap();
  PvMapView* view = map->View();
  EXPECT_TRUE(window.ToolAction(kTagMove)->isChecked());
  EXPECT_EQ(map->MouseMode(), pv::kModePan);
  // The moving-hand cursor is the one shown right after start-up, before any tool has been chosen.
  EXPECT_EQ(map->PaintBox()->cursor().pixmap().toImage(), pv::MapCursor(pv::kCursorMoveHand).pixmap().toImage());

  // Something to select under the whole window.
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GetMapRect(view, &xmin, &ymin, &xmax, &ymax);
  // The layer and its object span the rectangle that GetMapRect reports, so the drag below starts
  // on top of the object; a negative result means the layer was not created.
  const int32_t layer = CreateLay(view, "under", xmin, ymin, xmax, ymax, 0, 0, 0, nullptr, 0);
  ASSERT_GE(layer, 0);
  const TPointD corners[] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}};
  ASSERT_GE(CreateObj(view, layer, corners, 4, 1 << 7), 0);
  // Selection is cleared after the object is made, so any selection counted later can come only
  // from the drag.
  ClearSelection(view);

  TMapViewParam param{};
  GetMapViewParam(view, &param);
  // Centre and scale are read before the drag, so the expected shift can be worked out from them.
  const double centreX = param.CenterX, centreY = param.CenterY, scale = param.Scale;
  QWidget* box = map->PaintBox();
  // A drag of only 5 pixels to the right, at y 200, is enough to check that panning starts from
  // the first movement.
  SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {200, 200});
  SendMouse(box, QEvent::MouseMove, Qt::LeftButton, {205, 200});
  SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, {205, 200});
  GetMapViewParam(view, &param);
  // The map follows the pointer, so the centre moves left by 5 pixels in map units; with a scale
  // of 2 pixels per unit that is 2.5 units, within half a pixel.
  EXPECT_NEAR(param.CenterX, centreX - 5 / scale, 0.5 / scale) << "the map follows the pointer 5 pixels right";
  EXPECT_NEAR(param.CenterY, centreY, 0.5 / scale);
  // Nothing is selected, although the drag started on an object that covers the whole window.
  EXPECT_EQ(SelectedObjects(view), 0);
}

// The line being measured ends when another tool is chosen; its last length
// report must not bring the texts back.
TEST_F(MainWindowCommandsTest, LeavingTheDistanceToolClearsTheMeasuredText) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  pv::TMap* map = window.MainMap();
  QWidget* box = map->PaintBox();
  // Both a panning tool and a selecting tool must clear the measured text when they are chosen.
  for (const int tag : {kTagMove, kTagSelect}) {
    window.ToolAction(kTagDistance)->trigger();
    // Two clicks 100 pixels apart put down a line; the button-less move after them updates the
    // length report, so panel 3 starts with "Всего: " before the tool is left.
    for (const QPoint at : {QPoint(200, 200), QPoint(300, 200)}) {
      SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, at);
      SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    }
    SendMouse(box, QEvent::MouseMove, Qt::NoButton, {300, 300});
    ASSERT_TRUE(window.StatusBar()->PanelText(3).startsWith(QStringLiteral("Всего: "))) << tag;
    window.ToolAction(tag)->trigger();
    EXPECT_EQ(window.StatusBar()->PanelText(3), QString()) << tag;
    // The map's own texts are emptied as well, so a late OnMeasure cannot rebuild the old text
    // from them.
    EXPECT_TRUE(map->TotalText.isEmpty()) << tag;
    EXPECT_TRUE(map->PartText.isEmpty()) << tag;
  }
}

TEST_F(MainWindowCommandsTest, ClearingTheCacheDropsOnlyTheCurrentMapsTiles) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  auto* clear = window.findChild<QAction*>("miClearCache");
  ASSERT_TRUE(clear && pv::WMSCacheManager);
  pv::TWMSCacheManager& cache = *pv::WMSCacheManager;
  // A second GUID gives a second cache id, so the test can tell a cleared table from one that was
  // left alone.
  const std::string current = cache.GetCacheID(window.MainMap()->CurrentMapGUID());
  const std::string other = cache.GetCacheID("{0b0e0000-0000-4000-8000-000000000001}");
  // The same tile, at 5, 1, 2, goes into both tables, so the only difference between them is which
  // map they belong to.
  for (const std::string& id : {current, other}) {
    cache.CreateTilesTable(id);
    cache.WriteTile(id, 1, 5, 1, 2, "tile");
  }
  const auto cached = [&](const std::string& id) {
    std::string bytes;
    return cache.ReadTile(id, 5, 1, 2, bytes, true);
  };

  // The log is made just before the trigger, so only messages caused by clearing the cache count.
  const pv_test::MessageLog log;
  clear->trigger();
  EXPECT_TRUE(log.NewLines().empty()) << "nothing to ask or report";
  EXPECT_FALSE(cached(current));
  EXPECT_TRUE(cached(other));
}

TEST_F(MainWindowCommandsTest, TheCursorPositionShowsLatitudeFirstWithItsHemisphere) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  pv::TMap* map = window.MainMap();
  struct Case {
    double longitude, latitude;
    const char* latitudeText;
    const char* longitudeText;
  };
  // Degrees, minutes and seconds keep whole parts: 56.03 is 56° plus 1.8', which shows as 01' and
  // 48"; 92.8816… gives 52.897', which shows as 52' and 53" (53.82 seconds cut to 53).
  for (const Case& c : {Case{92.8816174062499, 56.03, "N: 56°01'48", " E: 92°52'53"},
                        {-70.51, -33.4105, "S: 33°24'37", " W: 70°30'36"}}) {
    double x = c.longitude, y = c.latitude;
    // OnMapMouseMove takes coordinates in the map's projection, so the geographic test point is
    // converted to that projection first.
    pv::ConvertCoords(pv::pkGeographic, map->WebMap()->ProjKind(), x, y);
    // Called directly, so the test does not depend on which pixel lies under a given latitude and
    // longitude.
    map->OnMapMouseMove(x, y);
    const QString text = window.StatusBar()->PanelText(1);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.latitudeText))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.longitudeText))) << text.toStdString();
    // Latitude must come before longitude in the text.
    EXPECT_LT(text.indexOf(QString::fromUtf8(c.latitudeText)), text.indexOf(QString::fromUtf8(c.longitudeText)));
  }
}

TEST_F(MainWindowCommandsTest, TheAdministratorSeesMetresWithTwoDecimalsAndNoGrouping) {
  pv::AdminMode = true;
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  // Three quarters across the world and on the equator: half the Mercator width east.
  window.MainMap()->OnMapMouseMove(0.75, 0.5);
  // The expected text uses the platform's decimal separator, so the test holds in any locale; no
  // grouping sign may appear between the thousands.
  const QString separator(QChar::fromLatin1(platform::DecimalSeparator()));
  EXPECT_EQ(window.StatusBar()->PanelText(3),
            QStringLiteral("X: 10018754") + separator + QStringLiteral("17  Y: 0") + separator + QStringLiteral("00"));
  pv::AdminMode = false;
}

TEST_F(MainWindowCommandsTest, TheToolsComeFirstThenTheDistrictsButtonThenTheMaps) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  const QLayout* top = window.findChild<QWidget*>("pTop")->layout();
  QStringList order;
  for (int i = 0; i < top->count(); ++i)
    if (QWidget* widget = top->itemAt(i)->widget(); widget && !widget->isHidden()) order << widget->objectName();
  EXPECT_EQ(order, (QStringList{"bMove", "bSelect", "bZoom", "bDistance", "bZoomIn", "bZoomOut", "bShowAll",
                                "bReload", "bRayons", "cbMaps"}));
  EXPECT_EQ(window.DistrictsButton()->text(), QStringLiteral("Показать район"));
}

// At the window's first size, with the program folder's skin on.
TEST_F(MainWindowCommandsTest, EveryTopPanelCaptionIsReadableAtTheDefaultSize) {
  pv::TfrmMain window(nullptr, nullptr);
  // Start is not used here, so the window keeps the size that FormCreate gives it at a first
  // start.
  window.FormCreate({});
  window.show();
  RunUntil([&] { return window.isVisible(); });
  // The start-up applies the default skin as the application style sheet; without it this test
  // would not check the skinned captions.
  ASSERT_FALSE(qApp->styleSheet().isEmpty()) << "the default skin is on";
  const QWidget* top = window.findChild<QWidget*>("pTop");
  const auto* maps = window.findChild<QComboBox*>("cbMaps");
  // The combo moving past the middle of the window shows that the layout is done; before that,
  // widths could still be those of the first layout.
  RunUntil([&] { return maps->geometry().right() > window.width() / 2; });  // laid out
  for (const QToolButton* button : top->findChildren<QToolButton*>()) {
    if (button->isHidden()) continue;
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    // Each visible button is at least as wide as its size hint and wider than its caption, so no
    // caption is cut off.
    EXPECT_GE(button->width(), button->sizeHint().width()) << button->objectName().toStdString();
    EXPECT_GT(button->width(), textWidth) << button->objectName().toStdString();
  }
  // The extra 20 pixels leave room for the arrow of the drop-down beside the widest entry.
  for (int i = 0; i < maps->count(); ++i)
    EXPECT_GT(maps->width(), maps->fontMetrics().horizontalAdvance(maps->itemText(i)) + 20)
        << maps->itemText(i).toStdString();
}

TEST_F(MainWindowCommandsTest, TheDropDownShowsAsManyLinesAsTheWindowHeightAllows) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  auto* maps = window.findChild<QComboBox*>("cbMaps");
  // The height of one row of the list is the unit the window divides its height by.
  const int line = maps->view()->sizeHintForRow(0);
  ASSERT_GT(line, 0);
  for (const int height : {400, 700, 1000}) {
    window.resize(900, height);
    RunUntil([&] { return window.height() == height; });
    // The window keeps 100 pixels for the rest of the layout; for example, at a height of 400 with
    // 20-pixel rows, (400 − 100) / 20 = 15 lines, and integer division drops any part line.
    EXPECT_EQ(maps->maxVisibleItems(), (window.height() - 100) / line) << height;
  }
}

TEST_F(MainWindowCommandsTest, SwitchingMapsWhileMeasuringClicksTheDistanceButton) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  window.ToolAction(kTagDistance)->trigger();
  window.StatusBar()->SetPanelText(3, QStringLiteral("1,5 км (200 м)"));
  // Picks whichever of the two built-in maps is not the current one, so the switch is always a
  // real switch.
  const int other = window.MainMap()->WebMap()->MapId() == 102 ? 103 : 102;
  window.SelectMap(other);
  EXPECT_EQ(window.MainMap()->WebMap()->MapId(), other);
  // After the switch, the distance tool is clicked again on the new map, so measuring goes on
  // there while the old line and its text are dropped.
  EXPECT_TRUE(window.ToolAction(kTagDistance)->isChecked());
  EXPECT_TRUE(pv::MapsManager->Measuring());
  EXPECT_EQ(window.MainMap()->MouseMode(), pv::kModeDistance);
  EXPECT_EQ(window.StatusBar()->PanelText(3), QString()) << "the measured line went";
}

TEST_F(MainWindowCommandsTest, AFailedSwitchIsReportedAndLeavesTheWindowUsable) {
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  const int before = window.MainMap()->WebMap()->MapId();
  const pv_test::MessageLog log;
  // A map id that no catalogue entry has makes the switch fail.
  window.SelectMap(4242);  // no such catalogue entry
  // The log records a message as its caption and its text joined by " | ".
  EXPECT_EQ(log.NewLines(), (std::vector<std::string>{
                                "Tavrix | Невозможно выполнить скрипт. Карта не может быть показана."}));
  EXPECT_TRUE(window.isEnabled());
  // After the failure the window keeps its current map and stays enabled.
  EXPECT_EQ(window.MainMap()->WebMap()->MapId(), before);

  // The window still switches afterwards; the current map asks nothing.
  const int other = before == 102 ? 103 : 102;
  window.SelectMap(other);
  // The second call asks for the map that is already shown.
  window.SelectMap(other);
  EXPECT_EQ(window.MainMap()->WebMap()->MapId(), other);
  EXPECT_EQ(log.NewLines().size(), 1u);
}

}  // namespace

TEST_F(MainWindowCommandsTest, TheAdministratorOpensTheLayerPropertiesOfTheMainMap) {
  pv::AdminMode = true;
  pv::TfrmMain window(nullptr, nullptr);
  Start(window);
  PvMapView* view = window.MainMap()->View();
  ASSERT_TRUE(view);
  // The properties need at least one layer, so a layer is added only when the main map has none.
  if (GetAmountLays(view) == 0) {
    ASSERT_GE(CreateLay(view, "streets", 0, 0, 10, 10, 2, 0, 0, nullptr, 0), 0);
  }
  auto* item = window.findChild<QAction*>("aPPVParams");
  ASSERT_TRUE(item);
  // The item is visible here because administrator mode was switched on before the window was
  // made.
  EXPECT_TRUE(item->isVisible());
  const pv_test::MessageLog log;
  item->trigger();
  // The logged line carries the number of layers of the main map's view at the time of the
  // trigger.
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"LayProperties | " + std::to_string(GetAmountLays(view))});
  // The flag is global, so it is switched off again before the next test.
  pv::AdminMode = false;
}
