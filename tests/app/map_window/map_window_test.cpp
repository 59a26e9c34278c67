// A map window over a kernel view: its options, its levels, the snapping of
// the kernel's zooms, the wheel, the refreshes after pans and zooms, and the
// labels it draws over the map.
#include "../map_window_test_support.h"

#include "app/map_window/map_cursors.h"
#include "app/map_window/map_window_modes.h"

#include "platform/window_messages.h"
#include "webmap/util/converters.h"
#include "webmap/util/exceptions.h"
#include "webmap/settings/globals.h"
#include "webmap/layer/map_layer.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/geodesic.h"
#include "webmap/projection/projection_kinds.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <string>
#include <utility>

#include <cstring>
#include <vector>

namespace {

using map_window_test::KernelScale;
using map_window_test::MapWindowFixture;
using map_window_test::SendMouse;
using map_window_test::WaitFor;

// Joins the shared map-window fixture to a test whose level announcements are caught: before each
// test a message receiver becomes pv::LevelWnd, and every level it is told of lands in
// announcedLevels_ so a test can check both that a level was announced and how many times.
class MapWindowTest : public ::testing::Test, public MapWindowFixture {
 protected:
  void SetUp() override {
    // The receiver is made on host_ and answers 0 to every message; only the level messages
    // filtered below leave a trace.
    receiver_ = std::make_unique<platform::MessageReceiver>(
        &host_, [this](unsigned message, std::uintptr_t wParam, std::intptr_t lParam) -> std::intptr_t {
          // Only this message id with a wParam of -2 is recorded, and its lParam is kept as the
          // level number.
          if (message == platform::WM_USER + 75 && wParam == static_cast<std::uintptr_t>(-2))
            announcedLevels_.push_back(static_cast<int>(lParam));
          return 0;
        });
    // Set only after the receiver exists, so no announcement can reach a handle with nothing
    // behind it.
    pv::LevelWnd = receiver_->Handle();
  }
  // Cleared here because receiver_ is destroyed with the fixture afterwards; a global still
  // pointing at it would outlive the window it names.
  void TearDown() override { pv::LevelWnd = platform::WindowHandle::None; }

  // A fresh start at level 0 with nothing announced and no refresh pending.
  void SetView(pv::TMap* map) {
    map->SetView(0, false, 512, 512);
    // Cleared after SetView, so whatever SetView itself announced does not count toward a test's
    // expectations.
    announcedLevels_.clear();
  }

  std::unique_ptr<platform::MessageReceiver> receiver_;
  // Levels in the order they were announced; duplicates are kept, so a test can tell one
  // announcement from two.
  std::vector<int> announcedLevels_;
};

TEST_F(MapWindowTest, NewViewGetsTheWindowsOptionsAndTheMapsLevels) {
  pv::TMap* map = AddMap(false);
  ASSERT_NE(map->View(), nullptr);
  EXPECT_FALSE(map->Ready());
  // Zero-initialised, so any field the call leaves unfilled reads as 0 rather than garbage.
  TMapViewParam param{};
  GetMapViewParam(map->View(), &param);
  EXPECT_EQ(param.Mode, pv::kModeSelectOrPan);
  EXPECT_EQ(param.SelectFlags, 1u);
  EXPECT_FLOAT_EQ(param.HideSizeFactor, 1.5f);
  EXPECT_NE(param.FixedExtent, 0);
  EXPECT_NE(param.InfoSetsCurrent, 0);

  // A multiplier of 2 over the square map (start resolution 1, six levels) gives scales 1, 2, 4,
  // 8, 16 and 32, one per level from 0 to 5.
  map->SetupWebMap(entry_, -1, 2);
  EXPECT_TRUE(map->Ready());
  EXPECT_EQ(map->Resolutions(), (std::vector<double>{1, 2, 4, 8, 16, 32}));
  // The entry's LevelMin is 1, yet the window counts its levels from 0.
  EXPECT_EQ(map->MinLevel(), 0);
  EXPECT_EQ(map->MaxLevel(), 5);
  GetMapViewParam(map->View(), &param);
  EXPECT_DOUBLE_EQ(param.Scale, 1);
  EXPECT_DOUBLE_EQ(param.ScaleMin, 1);
  EXPECT_DOUBLE_EQ(param.ScaleMax, 32);
  // FixedXMax is the map's Xmax, 1024.
  EXPECT_DOUBLE_EQ(param.FixedXMax, 1024);
  EXPECT_FLOAT_EQ(param.ZoomFactor, 2);
  EXPECT_EQ(param.WheelDivisor, 120);
  ASSERT_NE(map->TileLayer(), nullptr);
  EXPECT_TRUE(QString::fromLatin1(GetLayName(map->View(), map->TileLayer()->Index())).startsWith("WMS"));
  // Any level outside 0..5 throws instead of reading past the resolutions.
  EXPECT_THROW(map->Resolution(6), pv::EProgramError);
  EXPECT_THROW(map->Resolution(-1), pv::EProgramError);
}

TEST_F(MapWindowTest, BadMultiplierOrLevellessMapIsRefusedAndTheWindowStaysNotReady) {
  pv::TMap* map = AddMap(false);
  // Zero and negative multipliers are both refused.
  EXPECT_THROW(map->SetupWebMap(entry_, -1, 0), pv::EProgramError);
  EXPECT_THROW(map->SetupWebMap(entry_, -1, -2), pv::EProgramError);
  // A default TMapParams has no levels at all.
  pv::TMapParams levelless;
  EXPECT_THROW(map->SetupWebMap(levelless, -1, 2), pv::EProgramError);
  EXPECT_FALSE(map->Ready());
  // Nothing was added to the kernel view either, so a refused setup leaves no half-made layers.
  EXPECT_EQ(GetAmountLays(map->View()), 0);
}

TEST_F(MapWindowTest, KernelZoomSnapsToTheNearestLevelAfterTheLastChange) {
  pv::TMap* map = AddMap();
  struct Case {
    double factor;
    double snapped;
  };
  // From scale 1: 1.4 is nearest to level 0; 3 lies midway between 2 and 4
  // and takes the first; 5 is nearest to 4.
  for (const Case c : {Case{1.4, 1}, Case{3, 2}, Case{5, 4}}) {
    // Each case starts again at level 0, scale 1, with nothing announced.
    map->SetView(0, false, 512, 512);
    announcedLevels_.clear();
    ZoomIn(map->View(), 200, 150, c.factor);
    EXPECT_DOUBLE_EQ(KernelScale(*map), c.factor);  // the kernel zoomed at once
    // The snap comes later through the event loop, so the test waits for it, up to three seconds.
    ASSERT_TRUE(WaitFor([&] { return !announcedLevels_.empty(); })) << c.factor;
    EXPECT_DOUBLE_EQ(KernelScale(*map), c.snapped) << c.factor;
    EXPECT_DOUBLE_EQ(map->Resolution(map->Level()), c.snapped);
    // Exactly one announcement per zoom, carrying the level settled on.
    EXPECT_EQ(announcedLevels_, std::vector<int>{map->Level()});
  }
}

TEST_F(MapWindowTest, WheelTurnsGoToTheKernelAndEndOnALevel) {
  pv::TMap* map = AddMap();
  const QPointF at(200, 150);
  // A delta of 120 is one notch, the kernel's WheelDivisor.
  QWheelEvent turn(at, map->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(map, &turn);
  EXPECT_TRUE(turn.isAccepted());
  EXPECT_GT(KernelScale(*map), 1.0);  // the kernel zoomed at once
  ASSERT_TRUE(WaitFor([&] { return map->Level() >= 1; }));
  EXPECT_EQ(announcedLevels_.back(), map->Level());
  EXPECT_DOUBLE_EQ(KernelScale(*map), map->Resolution(map->Level()));
}

// One notch (120) is one level; the kernel zooms at once and the window then
// settles on the level whose scale is nearest (1.41 to 1, 5.66 to 4).
TEST_F(MapWindowTest, WheelNotchesMoveByLevelsAndPartTurnsSettleOnTheNearest) {
  pv::TMap* map = AddMap();
  const QPointF at(200, 150);
  struct Case {
    int startLevel;
    int turns;
    int delta;
    double zoomedScale;  // right after the turns
    int level;           // once settled
  };
  // Each full notch multiplies the scale by the zoom factor 2 and a half notch by its square root:
  // three notches from 1 reach 8 (level 3), one half notch gives 1.41 and snaps back to level 0,
  // and from level 3 (scale 8) a notch out gives 4 while a half notch out gives 5.66, both ending
  // on level 2.
  for (const Case& c : {Case{0, 3, 120, 8, 3}, {0, 1, 60, std::sqrt(2.0), 0}, {3, 1, -120, 4, 2},
                        {3, 1, -60, 8 / std::sqrt(2.0), 2}}) {
    map->SetView(c.startLevel, false, 512, 512);
    for (int i = 0; i < c.turns; ++i) {
      QWheelEvent turn(at, map->mapToGlobal(at), QPoint(), QPoint(0, c.delta), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
      QCoreApplication::sendEvent(map, &turn);
    }
    // A tolerance, because the half-notch scales are irrational.
    EXPECT_NEAR(KernelScale(*map), c.zoomedScale, 1e-5) << c.turns << " x " << c.delta;
    // Settled means both the level and the kernel's own scale match, exactly.
    EXPECT_TRUE(WaitFor([&] { return map->Level() == c.level && KernelScale(*map) == map->Resolution(c.level); }))
        << c.turns << " x " << c.delta << ": level " << map->Level() << ", scale " << KernelScale(*map);
  }
}

TEST_F(MapWindowTest, ZoomStepsMoveOneLevelAndStopAtTheEnds) {
  pv::TMap* map = AddMap();
  map->ZoomOutStep();  // at the min level already
  EXPECT_EQ(map->Level(), 0);
  // A step that changes nothing announces nothing.
  EXPECT_TRUE(announcedLevels_.empty());

  map->ZoomInStep();
  EXPECT_EQ(map->Level(), 1);
  EXPECT_DOUBLE_EQ(KernelScale(*map), 2);
  EXPECT_EQ(announcedLevels_, std::vector<int>{1});

  map->SetView(5, false, 512, 512);
  announcedLevels_.clear();
  map->ZoomInStep();  // at the max level
  EXPECT_EQ(map->Level(), 5);
  EXPECT_DOUBLE_EQ(KernelScale(*map), 32);
  EXPECT_TRUE(announcedLevels_.empty());
  // The zoom steps' own scale changes do not start another snap.
  QCoreApplication::processEvents();
  // WaitFor is expected to time out here: for twice the scroll refresh interval no snap may
  // announce anything.
  EXPECT_FALSE(WaitFor([&] { return !announcedLevels_.empty(); }, pv::TMap::kUpdateMapOnScrollInterval * 2));
}

TEST_F(MapWindowTest, SetViewClampsTheLevelAndTheCentreToTheMapsViewExtent) {
  entry_.viewXmin = 100;
  entry_.viewYmin = 100;
  entry_.viewXmax = 200;
  entry_.viewYmax = 200;
  pv::TMap* map = AddMap();
  // Level 9 is clamped to 5, and the centre (500, 50) to the view extent's corner (200, 100).
  map->SetView(9, true, 500, 50);
  EXPECT_EQ(map->Level(), 5);
  TMapViewParam param{};
  GetMapViewParam(map->View(), &param);
  EXPECT_NEAR(param.CenterX, 200, 1e-6);
  EXPECT_NEAR(param.CenterY, 100, 1e-6);
  // A negative level is clamped to 0.
  map->SetView(-3, false, 500, 50);
  EXPECT_EQ(map->Level(), 0);
}

TEST_F(MapWindowTest, FittedAreaStaysInSightAtTheSnappedLevel) {
  pv::TMap* map = AddMap();
  // 400 x 300 pixels over 60 x 40 units fits at about 6.67: the nearest level
  // scale 8 would cut it, so the level of scale 4 is taken.
  map->FitRect(-1, 100, 100, 160, 140);
  EXPECT_EQ(map->Level(), 2);
  EXPECT_DOUBLE_EQ(KernelScale(*map), 4);
}

TEST_F(MapWindowTest, PanRefreshesTheTilesButAClickInPlaceDoesNot) {
  pv::TMap* map = AddMap();
  QWidget* box = map->PaintBox();
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  GetMapRect(map->View(), &xmin, &ymin, &xmax, &ymax);
  const double centreBefore = (xmin + xmax) / 2;
  std::vector<double> centres;
  // The handler's own xmin and xmax hide the outer ones; it records the centre of each rectangle
  // asked for.
  QObject::connect(map, &pv::TMap::TilesWanted, [&](int, double xmin, double, double xmax, double) {
    centres.push_back((xmin + xmax) / 2);
  });
  SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {100, 100});
  SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, {100, 100});
  // A press and release at one point is no pan and asks for no tiles.
  EXPECT_TRUE(centres.empty());

  SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {100, 100});
  SendMouse(box, QEvent::MouseMove, Qt::LeftButton, {140, 100});
  SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, {140, 100});
  ASSERT_EQ(centres.size(), 1u);
  // Dragging the map 40 pixels right at scale 1 moves the centre 40 units left.
  EXPECT_NEAR(centres[0], centreBefore - 40, 1.0);  // dragged 40 pixels right at scale 1
  // The pan's refresh also announces the unchanged level, once.
  EXPECT_EQ(announcedLevels_, std::vector<int>{0});
}

TEST_F(MapWindowTest, RightDragLeavingTheMapEndsAndRefreshes) {
  pv::TMap* map = AddMap();
  QWidget* box = map->PaintBox();
  SetView(map);
  SendMouse(box, QEvent::MouseButtonPress, Qt::RightButton, {100, 100});
  SendMouse(box, QEvent::MouseMove, Qt::RightButton, {130, 100});
  // The pointer leaves while the right button is still held; this alone must end the drag.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(box, &leave);
  // The refresh after the ended drag may come later, so up to a second is allowed.
  ASSERT_TRUE(WaitFor([&] { return !announcedLevels_.empty(); }, 1000));
  EXPECT_EQ(announcedLevels_, std::vector<int>{0});
}

TEST_F(MapWindowTest, ClicksInPlaceReachThePointAndClickHandlers) {
  entry_.SetProjKind(1);
  pv::TMap* map = AddMap();
  QWidget* box = map->PaintBox();
  std::vector<std::pair<double, double>> points;
  manager_.OnMapPoint = [&](double lon, double lat) { points.emplace_back(lon, lat); };
  struct Click {
    int button, x, y;
    double mapX, mapY;
  };
  std::vector<Click> clicks;
  map->OnMapClick = [&](pv::TMap* from, int x, QStringList& popup, int button, int y, double mapX, double mapY) {
    EXPECT_EQ(from, map);
    // The popup list given to the handler starts empty.
    EXPECT_TRUE(popup.isEmpty());
    clicks.push_back({button, x, y, mapX, mapY});
  };
  double expectedX = 0, expectedY = 0;
  // The expected map point is taken from the kernel's own conversion of the same window pixel.
  WindowToMapXY(map->View(), &expectedX, &expectedY, 120, 80);

  SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {120, 80});
  SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, {120, 80});
  ASSERT_EQ(points.size(), 1u);
  double lon = expectedX, lat = expectedY;
  // The point handler is expected to get the clicked spot converted from kind 1 to kind 3.
  pv::ConvertCoords(1, 3, lon, lat);
  EXPECT_NEAR(points[0].first, lon, 1e-9);
  EXPECT_NEAR(points[0].second, lat, 1e-9);
  ASSERT_EQ(clicks.size(), 1u);
  // Left clicks reach the handler as button 0, right clicks as 1, and double clicks as 255.
  EXPECT_EQ(clicks[0].button, 0);
  EXPECT_EQ(clicks[0].x, 120);
  EXPECT_EQ(clicks[0].y, 80);
  EXPECT_NEAR(clicks[0].mapX, expectedX, 1e-9);
  EXPECT_NEAR(clicks[0].mapY, expectedY, 1e-9);

  SendMouse(box, QEvent::MouseButtonPress, Qt::RightButton, {120, 80});
  SendMouse(box, QEvent::MouseButtonRelease, Qt::RightButton, {120, 80});
  SendMouse(box, QEvent::MouseButtonDblClick, Qt::LeftButton, {120, 80});
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[1].button, 1);
  EXPECT_EQ(clicks[2].button, 255);
  EXPECT_EQ(points.size(), 1u);  // only left clicks give a point

  // The distance tool takes the clicks for itself.
  map->CreateDistanceLayer();
  manager_.SetMeasuring(true);
  SendMouse(box, QEvent::MouseButtonPress, Qt::RightButton, {120, 80});
  SendMouse(box, QEvent::MouseButtonRelease, Qt::RightButton, {120, 80});
  // While measuring, the right click no longer reaches OnMapClick: the count stays 3.
  EXPECT_EQ(clicks.size(), 3u);
}

// The left release is a click before it is a mouse-up: the click handler
// hears of it first, and a measuring click counts even when the pointer moved.
TEST_F(MapWindowTest, ALeftReleaseRunsTheClickBeforeTheReleaseSteps) {
  entry_.SetProjKind(1);
  pv::TMap* map = AddMap();
  QWidget* box = map->PaintBox();
  std::vector<std::string> heard;
  manager_.OnMapPoint = [&](double, double) { heard.push_back("point"); };
  map->OnMapClick = [&](pv::TMap*, int, QStringList&, int, int, double, double) { heard.push_back("click"); };
  SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {120, 80});
  SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, {120, 80});
  // The click handler hears first, then the point handler.
  EXPECT_EQ(heard, (std::vector<std::string>{"click", "point"}));

  map->CreateDistanceLayer();
  manager_.SetMeasuring(true);
  SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, {120, 80});
  // Released three pixels away from the press, which is still taken as a measuring click.
  SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, {123, 80});
  EXPECT_NE(map->LastLon, 0) << "the measuring point was taken";
}

// A measured line goes on click by click (the kernel keeps those presses to
// itself): every leg adds up, and only the press of a new line clears it.
TEST_F(MapWindowTest, TheDistanceToolClearsOnlyWhenANewLineStarts) {
  // Both projection kinds run the same steps, each on a window of its own that is removed at the
  // end of the pass.
  for (const int kind : {1, 2}) {
    entry_.SetProjKind(kind);
    pv::TMap* map = AddMap();
    QWidget* box = map->PaintBox();
    map->CreateDistanceLayer();
    manager_.SetMeasuring(true);
    manager_.SetModeAll(pv::kModeDistance);
    const auto click = [&](QPoint at) {
      SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, at);
      SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, at);
    };
    const auto degrees = [&](QPoint at) {
      double lon = 0, lat = 0;
      WindowToMapXY(map->View(), &lon, &lat, at.x(), at.y());
      // Each pixel is turned into degrees through the map's kind, the same way the distance is
      // measured.
      pv::ConvertCoords(kind, pv::pkGeographic, lon, lat);
      return std::pair{lon, lat};
    };
    const auto leg = [&](QPoint from, QPoint to) {
      const auto [lon1, lat1] = degrees(from);
      const auto [lon2, lat2] = degrees(to);
      return pv::GeodesicDistance(lon1, lat1, lon2, lat2);
    };
    const QPoint a{100, 100}, b{200, 100}, c{200, 180};
    click(a);
    click(b);
    click(c);
    // Two legs, a to b and b to c; the total is their sum, checked to one part in a billion.
    const double expected = leg(a, b) + leg(b, c);
    ASSERT_GT(expected, 0) << "kind " << kind;
    EXPECT_NEAR(map->Distance, expected, expected * 1e-9) << "kind " << kind;
    EXPECT_DOUBLE_EQ(map->LastLon, degrees(c).first) << "kind " << kind;

    click(c);  // a click on the last point ends the line
    EXPECT_NEAR(map->Distance, expected, expected * 1e-9) << "kind " << kind << ": the ended line is still shown";
    // The press alone, before its release, is what clears the old line.
    SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, a);
    EXPECT_EQ(map->Distance, 0) << "kind " << kind << ": a new line starts";
    SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, a);
    EXPECT_DOUBLE_EQ(map->LastLon, degrees(a).first) << "kind " << kind;
    manager_.SetMeasuring(false);
    manager_.Remove(map);
  }
}

bool SameCursor(const QCursor& a, const QCursor& b) {
  // Bitmap cursors all share one shape, so for them the picture and the hot spot are compared too.
  return a.shape() == b.shape() && (a.shape() != Qt::BitmapCursor || (a.pixmap().toImage() == b.pixmap().toImage() &&
                                                                       a.hotSpot() == b.hotSpot()));
}

TEST_F(MapWindowTest, TheCursorFollowsTheMouseMode) {
  pv::TMap* map = AddMap();
  QWidget* box = map->PaintBox();
  struct Case {
    int mode;
    bool distanceCursor;
    int cursor;  // 0: left as it was
  };
  // Modes 7 and 11 show the distance cursor when DistanceCursor is set; mode 7 without it, mode 3
  // even with it, and mode 16 show the select cursor; mode 8 shows the arrow and mode 4 changes
  // nothing.
  for (const Case& c : {Case{0, false, pv::kCursorMoveHand}, {1, false, pv::kCursorZoomIn},
                        {2, false, pv::kCursorZoomOut}, {5, false, pv::kCursorInfo},
                        {7, true, pv::kCursorDistance}, {7, false, pv::kCursorSelect},
                        {11, true, pv::kCursorDistance}, {3, true, pv::kCursorSelect},
                        {16, false, pv::kCursorSelect}, {8, false, pv::kCursorArrow}, {4, false, 0}}) {
    // The wait cursor is set first, so a mode that leaves the cursor alone is seen to leave it as
    // it was.
    box->setCursor(Qt::WaitCursor);
    ChangeMode(map->View(), static_cast<uint8_t>(c.mode));
    // If the kernel refused a mode, the cursor check that follows would test the wrong case.
    ASSERT_EQ(map->MouseMode(), c.mode) << "the kernel takes mode " << c.mode;
    map->DistanceCursor = c.distanceCursor;
    map->UpdateCursor();
    const QCursor expected = c.cursor ? pv::MapCursor(c.cursor) : QCursor(Qt::WaitCursor);
    EXPECT_TRUE(SameCursor(box->cursor(), expected)) << "mode " << c.mode;
  }
  EXPECT_EQ(pv::MapCursor(pv::kCursorArrow).shape(), Qt::ArrowCursor);
  EXPECT_EQ(pv::MapCursor(pv::kCursorSelect).shape(), Qt::BitmapCursor) << "the program's own picture";

  // A right press shows the moving hand until the release.
  ChangeMode(map->View(), 1);
  map->UpdateCursor();
  // In zoom-in mode a right press switches to the moving hand, and the release puts the zoom-in
  // cursor back.
  SendMouse(box, QEvent::MouseButtonPress, Qt::RightButton, {120, 80});
  EXPECT_TRUE(SameCursor(box->cursor(), pv::MapCursor(pv::kCursorMoveHand)));
  SendMouse(box, QEvent::MouseButtonRelease, Qt::RightButton, {120, 80});
  EXPECT_TRUE(SameCursor(box->cursor(), pv::MapCursor(pv::kCursorZoomIn)));
}

TEST_F(MapWindowTest, MeasuredLengthBecomesTheDistanceTextsOnlyInTheDistanceMode) {
  entry_.SetProjKind(4);
  pv::TMap* map = AddMap();
  map->CreateDistanceLayer();
  manager_.SetMeasuring(true);
  const auto measure = [&](float metres) {
    std::uint32_t bits = 0;
    // The kernel passes the length as a float's bits in an integer; memcpy moves those bits
    // without breaking aliasing rules.
    std::memcpy(&bits, &metres, sizeof bits);
    pv::MapEventCallback(map->View(), EV_MEASURE_LENGTH, static_cast<intptr_t>(bits));
  };
  measure(1500.0f);
  // Outside the distance mode the length is ignored and no text is made.
  EXPECT_TRUE(map->TotalText.isEmpty());  // still the move mode

  manager_.SetModeAll(7);
  // The distance layer is also made current, alongside mode 7.
  SetCurrentLay(map->View(), map->DistanceLayer()->Index());
  measure(1500.0f);
  // 1500 metres show as kilometres with a comma: 1,5.
  EXPECT_EQ(map->TotalText, QStringLiteral("Всего: 1,5 км"));
  EXPECT_EQ(map->PartText, QStringLiteral("Часть: 1,5 км"));

  // Two clicks made a segment of the distance line: the total counts it too.
  QWidget* box = map->PaintBox();
  for (const QPoint at : {QPoint(100, 80), QPoint(160, 80)}) {
    SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, at);
    SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, at);
  }
  // The length of the segment drawn by the two clicks, as the kernel reckons it.
  const double drawn = GetLengthPartiallyCreatedObj(map->View());
  ASSERT_GT(drawn, 0.0);
  measure(1500.0f);
  // The total is the drawn segment plus the reported 1500 metres, and the part stays at the
  // reported length alone.
  EXPECT_EQ(map->TotalText, QStringLiteral("Всего: ") +
                                QString::fromStdString(pv::FormatGroupedNumber((drawn + 1500.0) / 1000)) +
                                QStringLiteral(" км"));
  EXPECT_EQ(map->PartText, QStringLiteral("Часть: 1,5 км"));
}

// The kernel reports the length from its own move handler, before the
// window hears of the move: the part must still end where the pointer is.
TEST_F(MapWindowTest, TheDistanceTextMeasuresToWhereThePointerIs) {
  // The whole Mercator world, 1024 pixels wide at level 0.
  entry_.SetProjKind(1);
  entry_.Xmax = entry_.Ymax = 1;
  // Scale 1/StartResolution makes one unit of the map 1024 pixels at level 0.
  entry_.StartResolution = 1.0 / 1024;
  pv::TMap* map = AddMap();
  QWidget* box = map->PaintBox();
  map->CreateDistanceLayer();
  manager_.SetMeasuring(true);
  manager_.SetModeAll(pv::kModeDistance);
  const auto degrees = [&](QPoint at) {
    double lon = 0, lat = 0;
    WindowToMapXY(map->View(), &lon, &lat, at.x(), at.y());
    pv::ConvertCoords(1, pv::pkGeographic, lon, lat);
    return std::pair{lon, lat};
  };
  const auto kmText = [&](QPoint from, QPoint to) {
    const auto [lon1, lat1] = degrees(from);
    const auto [lon2, lat2] = degrees(to);
    return QString::fromStdString(pv::FormatGroupedNumber(pv::GeodesicDistance(lon1, lat1, lon2, lat2) / 1000));
  };
  const QPoint start{100, 100};
  SendMouse(box, QEvent::MouseButtonPress, Qt::LeftButton, start);
  SendMouse(box, QEvent::MouseButtonRelease, Qt::LeftButton, start);
  // A long horizontal move, a vertical one and a single pixel.
  for (const QPoint at : {QPoint(350, 100), QPoint(100, 250), QPoint(101, 100)}) {
    SendMouse(box, QEvent::MouseMove, Qt::NoButton, at);
    // Guards every case: a zero text would match even a measure that never moved.
    ASSERT_NE(kmText(start, at), QStringLiteral("0")) << at.x() << "," << at.y();
    EXPECT_EQ(map->PartText, QStringLiteral("Часть: ") + kmText(start, at) + QStringLiteral(" км"))
        << at.x() << "," << at.y();
    // With only the start point set, the part and the total are the same leg.
    EXPECT_EQ(map->TotalText, QStringLiteral("Всего: ") + kmText(start, at) + QStringLiteral(" км"))
        << at.x() << "," << at.y();
  }
}

TEST_F(MapWindowTest, TheCloseButtonAndTheFrameLinesCanBeHidden) {
  pv::TMap* map = AddMap();
  auto* close = map->findChild<QToolButton*>("bClose");
  auto* closePanel = map->findChild<QWidget*>("pClose");
  auto* right = map->findChild<QWidget*>("pRight");
  // The object names are used exactly as the window sets them.
  auto* bottom = map->findChild<QWidget*>("pBotttom");
  auto* logo = map->findChild<QWidget*>("iLogo");
  ASSERT_TRUE(close && closePanel && right && bottom && logo);
  EXPECT_EQ(close->text(), QStringLiteral("X"));
  EXPECT_EQ(close->toolTip(), QStringLiteral("Закрыть"));
  EXPECT_TRUE(logo->isHidden());

  // One black pixel along the right and the bottom edge; the button in the
  // top-right corner, left of the right line.
  const QImage shot = map->grab().toImage();
  EXPECT_EQ(shot.pixelColor(map->width() - 1, map->height() / 2), QColor(Qt::black));
  EXPECT_EQ(shot.pixelColor(map->width() / 2, map->height() - 1), QColor(Qt::black));
  EXPECT_EQ(right->width(), 1);
  EXPECT_EQ(bottom->height(), 1);
  EXPECT_EQ(closePanel->geometry().top(), 0);
  // The panel ends one pixel left of the right frame line, at width minus 2.
  EXPECT_EQ(closePanel->geometry().right(), map->width() - 2);
  // The paint box gives up one pixel of width to the right line.
  EXPECT_EQ(map->PaintBox()->width(), map->width() - 1);

  map->SetFrameVisible(false);
  EXPECT_TRUE(closePanel->isHidden());
  EXPECT_TRUE(right->isHidden());
  EXPECT_TRUE(bottom->isHidden());
  // The new layout is awaited through the event loop, not checked at once.
  EXPECT_TRUE(WaitFor([&] { return map->PaintBox()->size() == map->size(); })) << "the map takes the lines' room";
}

TEST_F(MapWindowTest, AHintIsAskedForWhereThePointerRestsAndGoesWhenItLeaves) {
  pv::TMap* map = AddMap();
  QWidget* box = map->PaintBox();
  struct Asked {
    int index;
    double x, y;
  };
  std::vector<Asked> asked;
  bool give = true;
  manager_.OnGetHint = [&](int index, double x, double y, pv::TMapHint& hint) {
    asked.push_back({index, x, y});
    hint.texts = QStringList{"Первая", "Вторая"};
    // The texts are filled in even when the provider declines, so a hidden hint proves the refusal
    // was respected.
    return give;
  };
  double x = 0, y = 0;
  WindowToMapXY(map->View(), &x, &y, 120, 80);

  SendMouse(box, QEvent::MouseMove, Qt::NoButton, {120, 80});
  // The hint is asked for only after the pointer rests, so the test waits.
  ASSERT_TRUE(WaitFor([&] { return !asked.empty(); }));
  EXPECT_EQ(asked[0].index, 0);
  EXPECT_DOUBLE_EQ(asked[0].x, x);
  EXPECT_DOUBLE_EQ(asked[0].y, y);
  EXPECT_TRUE(QToolTip::isVisible());
  // The texts are joined one per line.
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Первая\nВторая"));

  // The pointer leaving the map takes the hint away and asks nothing more.
  SendMouse(box, QEvent::MouseMove, Qt::NoButton, {130, 80});
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(box, &leave);
  EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
  // A wait that never succeeds, used to let the event loop run for two hint intervals so any
  // pending request would have fired.
  WaitFor([] { return false; }, 2 * pv::TMap::kMapHintInterval);
  EXPECT_EQ(asked.size(), 1u);

  // A provider that declines shows nothing.
  give = false;
  SendMouse(box, QEvent::MouseMove, Qt::NoButton, {140, 90});
  // The provider is still asked; only showing the hint is skipped.
  ASSERT_TRUE(WaitFor([&] { return asked.size() == 2; }));
  EXPECT_TRUE(WaitFor([] { return !QToolTip::isVisible(); }));
}

TEST_F(MapWindowTest, LabelsAreDrawnOverTheMapOnlyWhileVisible) {
  pv::TMap* map = AddMap();
  map->AddLabel(QStringLiteral("© Картография"));
  const auto corner = [&] {
    const QImage shot = map->PaintBox()->grab().toImage();
    // The bottom-right 80 by 20 pixels of the paint box.
    return shot.copy(shot.width() - 80, shot.height() - 20, 80, 20);
  };
  const QImage without = corner();
  // Labels are hidden until asked for, so only now does the corner change.
  map->SetLabelsVisible(true);
  const QImage with = corner();
  EXPECT_NE(with, without);
  map->SetLabelsVisible(false);
  // Hiding them again gives back the very same pixels.
  EXPECT_EQ(corner(), without);
}

}  // namespace
