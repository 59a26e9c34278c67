// The map-window manager: finding a window by its view, handing the kernel's
// events on to the program's handlers, closing, and the distance tool.
#include "../map_window_test_support.h"

#include "webmap/util/exceptions.h"
#include "app/map_window/map_window_modes.h"
#include "webmap/layer/map_layer.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

using map_window_test::MapWindowFixture;
using map_window_test::SendMouse;

// Fixture joining gtest with MapWindowFixture, whose manager_ and AddMap the tests use; handlers
// record into calls_ and levelIndices_ so a test can check which handler fired, for which window,
// with which parameter.
class MapWindowManagerTest : public ::testing::Test, public MapWindowFixture {
 protected:
  // Every event handler of the manager records its name, window and parameter.
  void RecordAllHandlers() {
    // Each call of recorder captures its own copy of name, so the eight returned handlers stay
    // distinct after recorder returns.
    const auto recorder = [this](std::string name) {
      return [this, name](pv::TMap* map, intptr_t param) { calls_.push_back({name, map, param}); };
    };
    manager_.OnMapDrawn = recorder("drawn");
    manager_.OnScaleChanged = recorder("scale");
    manager_.OnSelectionChanged = recorder("selection");
    manager_.OnCurrentLayerChanged = recorder("current layer");
    manager_.OnObjectCreated = recorder("created");
    manager_.OnNodeEdit = recorder("node edit");
    manager_.OnMeasure = recorder("measure");
    manager_.OnObjectChanged = recorder("changed");
    // OnLevelChanged gets only an index and no window, so its calls are kept apart from calls_.
    manager_.OnLevelChanged = [this](int index) { levelIndices_.push_back(index); };
  }

  // One entry per handler call, kept in arrival order.
  struct Call {
    std::string handler;
    pv::TMap* map;
    intptr_t param;
  };
  std::vector<Call> calls_;
  std::vector<int> levelIndices_;
};

TEST_F(MapWindowManagerTest, WindowsAreFoundByTheirViewAndByIndex) {
  pv::TMap* first = AddMap();
  pv::TMap* second = AddMap();
  EXPECT_EQ(manager_.Count(), 2);
  EXPECT_EQ(manager_.FindByView(first->View()), first);
  EXPECT_EQ(manager_.FindByView(second->View()), second);
  EXPECT_EQ(manager_.FindByView(nullptr), nullptr);
  // A pointer that is no window's view, here the window object itself cast to the view type, must
  // match nothing.
  EXPECT_EQ(manager_.FindByView(reinterpret_cast<PvMapView*>(first)), nullptr);
  EXPECT_EQ(manager_.Map(1), second);
  // Map checks its range: with two windows, 2 is one past the end and -1 is negative, and both
  // throw EProgramError.
  EXPECT_THROW(manager_.Map(2), pv::EProgramError);
  EXPECT_THROW(manager_.Map(-1), pv::EProgramError);
  // Two windows in a wide host share it side by side.
  EXPECT_EQ(first->geometry(), QRect(0, 0, 200, 300));
  // One window later fills 400 by 300, so the host is wider than tall and the two windows split it
  // into 200-wide columns side by side.
  EXPECT_EQ(second->geometry(), QRect(200, 0, 200, 300));

  // Remove gives ownership back as a unique_ptr, so first is still alive for the View() call below
  // until removed goes out of scope.
  std::unique_ptr<pv::TMap> removed = manager_.Remove(first);
  EXPECT_EQ(removed.get(), first) << "removed windows are the remover's";
  EXPECT_EQ(manager_.FindByView(first->View()), nullptr);
  // Removal shifts the later windows down, so second moves from index 1 to 0.
  EXPECT_EQ(manager_.IndexOf(second), 0);
  // Removing a window that is no longer listed returns null rather than throwing.
  EXPECT_EQ(manager_.Remove(first), nullptr) << "a window not in the list";
}

TEST_F(MapWindowManagerTest, EventsReachTheirHandlerWithWindowAndParameter) {
  AddMap();
  pv::TMap* map = AddMap();
  RecordAllHandlers();
  // The eight codes that have a handler; every other code from 0 to EV_MOUSE_DOWN must reach none.
  const std::map<int32_t, std::string> forwarded{
      {EV_MAP_DRAWN, "drawn"},     {EV_SCALE_CHANGED, "scale"},   {EV_SELECTION_CHANGED, "selection"},
      {EV_CURRENT_LAYER_CHANGED, "current layer"}, {EV_OBJECT_CREATED, "created"},
      {EV_NODE_EDIT, "node edit"}, {EV_MEASURE_LENGTH, "measure"}, {EV_OBJECT_CHANGED, "changed"}};
  for (int32_t code = 0; code <= EV_MOUSE_DOWN; ++code) {
    calls_.clear();
    // The parameter 1000 + code ties each recorded call to the code that caused it, so code 3 must
    // arrive with 1003.
    pv::MapEventCallback(map->View(), code, 1000 + code);
    const auto expected = forwarded.find(code);
    if (expected == forwarded.end()) {
      EXPECT_TRUE(calls_.empty()) << "code " << code;
      continue;
    }
    ASSERT_EQ(calls_.size(), 1u) << "code " << code;
    EXPECT_EQ(calls_[0].handler, expected->second);
    EXPECT_EQ(calls_[0].map, map);
    EXPECT_EQ(calls_[0].param, 1000 + code);
  }
  // Over the whole loop, OnLevelChanged fires exactly once, with 1, which is map's index in the
  // manager.
  EXPECT_EQ(levelIndices_, std::vector<int>{1});
}

// Unlike the previous test, events here come from real kernel calls on the view, which only reach
// the handlers if the manager's callback is registered with the kernel.
TEST_F(MapWindowManagerTest, KernelEventsArriveThroughTheRegisteredCallback) {
  pv::TMap* map = AddMap();
  RecordAllHandlers();
  const int32_t second = CreateLay(map->View(), "second", 0, 0, 10, 10, 0, 0, 0, nullptr, 0);
  // Going to layer 0 and then to the new layer makes sure at least one real change of current
  // layer happens.
  SetCurrentLay(map->View(), 0);
  SetCurrentLay(map->View(), second);
  ZoomIn(map->View(), 200, 150, 2);
  std::vector<std::string> seen;
  for (const Call& call : calls_) {
    EXPECT_EQ(call.map, map);
    seen.push_back(call.handler);
  }
  EXPECT_NE(std::find(seen.begin(), seen.end(), "current layer"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "scale"), seen.end());
  // The zoom's last level change carries 0, the index of the only window.
  EXPECT_EQ(levelIndices_.back(), 0);
}

// Neither window from these AddMap arguments, nor a null view, may reach any handler, not even
// through a real kernel zoom.
TEST_F(MapWindowManagerTest, EventsOfUnknownOrNotReadyWindowsAreDropped) {
  pv::TMap* notReady = AddMap(false);
  pv::TMap* unmanaged = AddMap(true, false);
  RecordAllHandlers();
  pv::MapEventCallback(notReady->View(), EV_SELECTION_CHANGED, 1);
  pv::MapEventCallback(unmanaged->View(), EV_SELECTION_CHANGED, 1);
  pv::MapEventCallback(nullptr, EV_SELECTION_CHANGED, 1);
  ZoomIn(unmanaged->View(), 10, 10, 2);
  EXPECT_TRUE(calls_.empty());
  delete unmanaged;
}

TEST_F(MapWindowManagerTest, ClosedWindowLeavesTheListAndTheRestFillTheHost) {
  pv::TMap* first = AddMap();
  pv::TMap* second = AddMap();
  std::vector<pv::TMap*> closed;
  // The handler receives the window before it is destroyed.
  manager_.OnMapClosed = [&](pv::TMap* map) { closed.push_back(map); };
  QPointer<pv::TMap> watched(first);
  first->close();
  EXPECT_EQ(closed, std::vector<pv::TMap*>{first});
  // Closing removes the window from the list at once and lays the rest out again.
  EXPECT_EQ(manager_.Count(), 1);
  EXPECT_EQ(second->geometry(), QRect(0, 0, 400, 300));
  // A QPointer turns null only once its object is destroyed, so this waits for a deletion that
  // happens after close() returns.
  map_window_test::WaitFor([&] { return watched.isNull(); }, 1000);
  EXPECT_TRUE(watched.isNull());
}

TEST_F(MapWindowManagerTest, TheCloseButtonHidesTheWindowAndTheManagerLetsItGo) {
  pv::TMap* first = AddMap();
  pv::TMap* second = AddMap();
  std::vector<pv::TMap*> closed;
  manager_.OnMapClosed = [&](pv::TMap* map) {
    // The button hides the window before the manager is told of the close.
    EXPECT_TRUE(map->isHidden()) << "hidden before it closes";
    closed.push_back(map);
  };
  QPointer<pv::TMap> watched(second);
  // Found by the object name "bClose"; renaming the button breaks this lookup.
  auto* button = second->findChild<QToolButton*>("bClose");
  ASSERT_TRUE(button);
  button->click();
  EXPECT_EQ(closed, std::vector<pv::TMap*>{second});
  EXPECT_EQ(manager_.Count(), 1);
  EXPECT_EQ(first->geometry(), QRect(0, 0, 400, 300));
  EXPECT_TRUE(map_window_test::WaitFor([&] { return watched.isNull(); }));
}

TEST_F(MapWindowManagerTest, TheProvidersListFillsThePopupOfAClick) {
  AddMap();
  pv::TMap* map = AddMap();
  struct Asked {
    int index;
    double x, y;
    QPoint click;
  };
  std::vector<Asked> asked;
  // The handler gets the window's index, the click in map coordinates and in pixels, and appends
  // its items to the list passed by reference.
  manager_.OnGetPopupList = [&](int index, QStringList& list, double x, double y, QPoint click) {
    asked.push_back({index, x, y, click});
    list << QStringLiteral("Объект 1") << QStringLiteral("Объект 2");
  };
  QStringList handed;
  map->OnMapClick = [&](pv::TMap*, int, QStringList& popup, int, int, double, double) { handed = popup; };
  double x = 0, y = 0;
  // The expected map point comes from the kernel's own conversion of pixel (60, 40), so exact
  // double comparison holds.
  WindowToMapXY(map->View(), &x, &y, 60, 40);
  SendMouse(map->PaintBox(), QEvent::MouseButtonPress, Qt::RightButton, {60, 40});
  SendMouse(map->PaintBox(), QEvent::MouseButtonRelease, Qt::RightButton, {60, 40});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].index, 1);
  EXPECT_DOUBLE_EQ(asked[0].x, x);
  EXPECT_DOUBLE_EQ(asked[0].y, y);
  EXPECT_EQ(asked[0].click, QPoint(60, 40));
  // OnMapClick receives the very list that OnGetPopupList filled.
  EXPECT_EQ(handed, (QStringList{"Объект 1", "Объект 2"}));
}

// A tile of the tile layer covering window pixels (100, 50) to (300, 250).
int32_t AddTile(pv::TMap& map) {
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  // Pixel row 50 goes to ymax and row 250 to ymin, because map y grows upward while window y grows
  // downward.
  WindowToMapXY(map.View(), &xmin, &ymax, 100, 50);
  WindowToMapXY(map.View(), &xmax, &ymin, 300, 250);
  // The four corners in order around the rectangle, giving a 200 by 200 pixel tile.
  const TPointD corners[] = {{xmin, ymin}, {xmin, ymax}, {xmax, ymax}, {xmax, ymin}};
  return CreateObj(map.View(), map.TileLayer()->Index(), corners, 4, 1 << 7);
}

TEST_F(MapWindowManagerTest, TheInformationToolAsksAboutThePointerInTheSelectedTile) {
  pv::TMap* map = AddMap();
  ASSERT_GE(AddTile(*map), 0);
  struct Asked {
    int i, j, width, height;
  };
  std::vector<Asked> asked;
  map->FeatureInfoSource = [&](int i, int j, int width, int height) -> std::optional<QStringList> {
    asked.push_back({i, j, width, height});
    return QStringList{QStringLiteral("Улица"), QStringLiteral("Дом 5")};
  };
  std::vector<QStringList> answers;
  manager_.OnFeatureInfo = [&](const QStringList& lines) { answers.push_back(lines); };
  const auto click = [&](QPoint at) {
    SendMouse(map->PaintBox(), QEvent::MouseMove, Qt::NoButton, at);
    SendMouse(map->PaintBox(), QEvent::MouseButtonPress, Qt::LeftButton, at);
    SendMouse(map->PaintBox(), QEvent::MouseButtonRelease, Qt::LeftButton, at);
  };

  // In select mode a click on the tile only selects it and must not ask the source.
  manager_.SetModeAll(pv::kModeSelect);  // selecting is not asking
  click({150, 120});
  EXPECT_TRUE(asked.empty());

  // The tile stays selected from the previous click, so the selection is cleared before each
  // click.
  ClearSelection(map->View());
  manager_.SetModeAll(pv::kModeInfo);
  click({150, 120});
  ASSERT_EQ(asked.size(), 1u);
  // i and j are the pointer's offset from the tile's top-left corner: (150, 120) minus (100, 50)
  // gives (50, 70).
  EXPECT_EQ(asked[0].i, 50);
  EXPECT_EQ(asked[0].j, 70);
  // Width and height are the tile's size in pixels, allowed one pixel of rounding from the
  // map-to-window conversion.
  EXPECT_NEAR(asked[0].width, 200, 1);
  EXPECT_NEAR(asked[0].height, 200, 1);
  EXPECT_EQ(answers, (std::vector<QStringList>{{"Улица", "Дом 5"}}));

  // Without a source nothing is asked; an empty answer reaches nobody.
  map->FeatureInfoSource = nullptr;
  ClearSelection(map->View());
  click({160, 130});
  map->FeatureInfoSource = [&](int, int, int, int) -> std::optional<QStringList> { return std::nullopt; };
  ClearSelection(map->View());
  click({170, 140});
  // Neither a missing source nor a nullopt answer adds to answers, so the first answer is still
  // the only one.
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(MapWindowManagerTest, DistanceToolShowsTheLayerAndSwitchingOffClearsTheMeasure) {
  pv::TMap* map = AddMap();
  map->CreateDistanceLayer();
  // With ClearOnMeasure set, turning measuring on empties the old total text.
  map->ClearOnMeasure = true;
  map->TotalText = QStringLiteral("Всего: 3 км");
  map->Distance = 3000;
  map->LastLon = 40;
  map->LastLat = 50;

  manager_.SetMeasuring(true);
  EXPECT_TRUE(manager_.Measuring());
  const int32_t distance = map->DistanceLayer()->Index();
  // Measuring makes the distance layer both the current and the edit layer, so clicks add points
  // to it.
  EXPECT_EQ(GetCurrentLay(map->View()), distance);
  EXPECT_EQ(GetEditLay(map->View()), distance);
  EXPECT_TRUE(map->TotalText.isEmpty());  // cleared on measure

  map->TotalText = QStringLiteral("Всего: 1 км");
  map->PartText = QStringLiteral("Часть: 1 км");
  map->Distance = 1000;
  map->LastLon = 40;
  // Turning measuring off resets the totals, the part text, the distance and the last point.
  manager_.SetMeasuring(false);
  EXPECT_FALSE(manager_.Measuring());
  EXPECT_TRUE(map->TotalText.isEmpty());
  EXPECT_TRUE(map->PartText.isEmpty());
  EXPECT_EQ(map->Distance, 0);
  EXPECT_EQ(map->LastLon, 0);
}

TEST_F(MapWindowManagerTest, SetModeAllChangesTheModeOfEveryWindow) {
  pv::TMap* first = AddMap();
  pv::TMap* second = AddMap();
  // The same mouse mode reaches each window in the list.
  manager_.SetModeAll(7);
  EXPECT_EQ(first->MouseMode(), 7);
  EXPECT_EQ(second->MouseMode(), 7);
}

}  // namespace
