// Drawing the whole map: off-screen sizing, render and blit, the events a host
// sees, panning, transparent layers, CopyScreen and the busy cursor.
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/drawing/overlay_blend.h"
#include "kernel_view/square_map_fixture.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <limits>

namespace polvex {
namespace {

using testing::AddShape;
using testing::Ring;
using testing::SquareMap;
using testing::Style;

// Window pixels read as 0xRRGGBB; the Ref values are the same colours with red and blue bytes
// swapped, as layer styles and SetBGColor take them.
constexpr uint32_t kRed = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0;
constexpr uint32_t kRedRef = 0x0000FF, kBlackRef = 0;

// Reads the view's parameters, lets change edit the copy and writes it back; being a plain
// function pointer, it takes only lambdas without captures.
void SetOptions(TMapView& view, void (*change)(TMapViewParam&)) {
  TMapViewParam p;
  GetMapViewParam(view, p);
  change(p);
  SetMapViewParam(view, p);
}

TEST(OffScreenSize, FollowsTheWindowByTheDefaultAndTheExactRule) {
  struct Step {
    int width, height;
    PvSize expected;
  };
  // Factor 0 gives twice the window with at least 2000 x 1600: 900 x 700 gets the minimum, 1200 x
  // 900 gets 2400 x 1800, a return to 900 x 700 keeps that, and 300 x 200 drops back to the
  // minimum. With the exact rule the bitmap is factor times window, 1.5 x (600 x 400) = 900 x 600,
  // with no minimum.
  const struct {
    float factor;
    int32_t exact;
    std::vector<Step> steps;
  } cases[] = {
      {0.0f, 0, {{900, 700, {2000, 1600}}, {1200, 900, {2400, 1800}}, {900, 700, {2400, 1800}},
                 {300, 200, {2000, 1600}}}},
      {1.5f, 1, {{600, 400, {900, 600}}, {500, 400, {750, 600}}}},
      // Without the exact rule the bitmap only grows.
      {1.5f, 0, {{600, 400, {2000, 1600}}, {1500, 1200, {2250, 1800}}, {1000, 400, {2250, 1800}}}},
  };
  for (const auto& c : cases) {
    CountingHost host;
    host.resize(c.steps[0].width, c.steps[0].height);
    auto view = TMapView::CreateOnWidget(&host, nullptr, false);
    TMapViewParam p;
    GetMapViewParam(*view, p);
    p.HideSizeFactor = c.factor;
    p.HideSizeExact = c.exact;
    SetMapViewParam(*view, p);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(::testing::Message() << c.factor << " " << step.width << "x" << step.height);
      host.resize(step.width, step.height);
      // The second argument asks for the exact rule; the size is checked both through HideSize and
      // on the bitmap image itself.
      CheckViewSize(*view, c.exact != 0);
      EXPECT_EQ(view->HideSize(), step.expected);
      EXPECT_EQ(view->HideBitmap().size(), QSize(step.expected.width, step.expected.height));
    }
  }
}

TEST(FullDraw, RendersOnceThenPansByCopyingWithoutMapDrawnEvents) {
  SquareMap map;
  map.AddLayer({{{0, 25, 25, 50}, kRedRef}});  // the window's top left 50 x 50 pixels
  map.host.paints = 0;
  // The first draw renders, so the host sees the view moved, then the map drawn, and one paint.
  map.view->FullDraw();
  EXPECT_EQ(map.recorder.Codes(), (std::vector<int32_t>{EV_VIEW_MOVED, EV_MAP_DRAWN}));
  EXPECT_EQ(map.host.paints, 1);
  EXPECT_EQ(map.WindowPixel(10, 10), kRed);
  EXPECT_EQ(map.WindowPixel(49, 49), kRed);
  EXPECT_EQ(map.WindowPixel(50, 10), kWhite);
  EXPECT_FALSE(map.view->IsDirty());

  // Panning 10 pixels right: the off-screen bitmap holds it, only a copy.
  map.recorder.events.clear();
  // k stays 2 while x0 goes from 0 to 10 pixels, so the square's columns move from 0..49 to
  // 10..59.
  map.view->SetTransform(2.0, 10.0, 100.0);
  map.view->FullDraw();
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 0);
  // The copy still repaints the host, but nothing renders, hence no EV_MAP_DRAWN.
  EXPECT_EQ(map.host.paints, 2);
  EXPECT_EQ(map.WindowPixel(9, 10), kWhite);
  EXPECT_EQ(map.WindowPixel(10, 10), kRed);
  EXPECT_EQ(map.WindowPixel(59, 10), kRed);
  EXPECT_EQ(map.WindowPixel(60, 10), kWhite);

  // A redraw renders again.
  map.recorder.events.clear();
  map.view->FullReDraw();
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 1);
  EXPECT_EQ(map.WindowPixel(10, 10), kRed);
}

TEST(FullDraw, TheWindowShowsTheOffScreenPartUnderItPixelForPixel) {
  // A small window image and one large enough for memory of its own.
  for (const QSize window : {QSize(200, 100), QSize(700, 450)}) {
    SCOPED_TRACE(window.width());
    SquareMap map;
    map.host.resize(window);
    map.AddLayer({{{0, 25, 25, 50}, kRedRef}, {{30, 5, 90, 20}, 0x00FF00}, {{95, 0, 100, 50}, 0xFF0000}});
    map.view->FullDraw();
    const QImage& shown = map.view->WindowImage();
    ASSERT_EQ(shown.size(), window);
    const QImage& hide = map.view->HideBitmap();
    // The window shows the part of the off-screen bitmap centred under it, so the expected image
    // is cut from the bitmap's middle.
    const QPoint corner((hide.width() - window.width()) / 2, (hide.height() - window.height()) / 2);
    const QImage expected = hide.copy(QRect(corner, window));
    int differing = 0;
    for (int y = 0; y < window.height(); ++y)
      for (int x = 0; x < window.width(); ++x) differing += shown.pixel(x, y) != expected.pixel(x, y);
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(map.WindowPixel(10, 10), kRed);
    EXPECT_EQ(map.WindowPixel(100, 30), kWhite);
  }
}

TEST(FullDraw, DeletingTheLastLayerLeavesTheBackgroundOnTheWindow) {
  SquareMap map;
  const int32_t index = map.AddLayer({{{0, 25, 25, 50}, kRedRef}});
  map.view->FullDraw();
  ASSERT_EQ(map.WindowPixel(10, 10), kRed);
  ASSERT_TRUE(map.view->DelLayer(index));
  // Deleting the layer redraws at once: every pixel of the 200 x 100 window is white again without
  // a FullDraw call.
  int notBackground = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) notBackground += map.WindowPixel(x, y) != kWhite;
  EXPECT_EQ(notBackground, 0);
}

TEST(FullDraw, ViewMovedComesOnlyPastTwoPercentOfTheMapsWidthPlusHeight) {
  SquareMap map;
  map.AddLayer({{{0, 0, 100, 50}, kRedRef}});
  map.view->FullDraw();
  // Map width plus height is 150 units: the edges must move by more than 3.
  // A pan of d pixels moves the left and right edges by d / 2 units each.
  const struct {
    double x0;
    bool moved;
  } pans[] = {{2.0, false}, {2.8, false}, {4.0, true}, {5.0, false}, {6.0, false}, {7.5, true}, {2.0, true}};
  for (const auto& pan : pans) {
    SCOPED_TRACE(pan.x0);
    map.recorder.events.clear();
    map.view->SetTransform(2.0, pan.x0, 100.0);
    map.view->FullDraw();
    // Each pan is measured from the position of the last EV_VIEW_MOVED, not the last draw: from 0,
    // pans to 2 and 2.8 stay within 3, 4 passes and becomes the reference, 5 and 6 are only 1 and
    // 2 from it, 7.5 is 3.5 away and 2 is 5.5 back. None renders, since the bitmap holds each pan.
    EXPECT_EQ(map.CountOf(EV_VIEW_MOVED), pan.moved ? 1 : 0);
    EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 0);
  }
}

TEST(FullDraw, AResizedWindowKeepsItsMapAreaOrItsOrigin) {
  for (const int32_t keep : {1, 0}) {
    SCOPED_TRACE(keep);
    SquareMap map;
    map.AddLayer({{{0, 25, 25, 50}, kRedRef}});
    SetOptions(*map.view, keep ? [](TMapViewParam& p) { p.KeepViewOnResize = 1; }
                               : [](TMapViewParam& p) { p.KeepViewOnResize = 0; });
    map.view->FullDraw();
    map.host.resize(400, 200);
    map.view->FullDraw();
    // Kept: the former area covers the larger window, so the scale doubles.
    EXPECT_EQ(map.view->Transform().k, keep ? 4.0 : 2.0);
    EXPECT_EQ(map.view->Transform().x0, 0.0);
    // Kept: map y = 50 stays on row 0, since 200 - 50 x 4 = 0; not kept, k and origin stay and the
    // larger window just shows more.
    EXPECT_EQ(map.view->Transform().y0, keep ? 200.0 : 100.0);
    EXPECT_EQ(map.WindowPixel(keep ? 99 : 49, 10), kRed);
    EXPECT_EQ(map.WindowPixel(keep ? 100 : 50, 10), kWhite);
    map.host.resize(200, 100);
    map.view->FullDraw();
    // Shrinking back halves the kept scale to 2 again and leaves the unkept one as it was.
    EXPECT_EQ(map.view->Transform().k, 2.0);
    EXPECT_EQ(map.WindowPixel(49, 10), kRed);
  }
}

TEST(FullDraw, OnlyEmptyLayersReturnAtOnceWithoutTheHostsPaint) {
  SquareMap map;
  CreateLay(*map.view, "one", EmptyRectD(), 2, 0, 0, {});
  CreateLay(*map.view, "two", EmptyRectD(), 2, 0, 0, {});
  ASSERT_EQ(map.view->LayerCount(), 2);
  map.recorder.events.clear();
  map.host.paints = 0;
  // Layers without an extent give nothing to draw: both calls return before any event or paint,
  // and no window image is made.
  map.view->FullDraw();
  map.view->FullReDraw();
  EXPECT_TRUE(map.recorder.events.empty());
  EXPECT_EQ(map.host.paints, 0);
  EXPECT_TRUE(map.view->WindowImage().isNull());
}

// A layer whose objects have no area together (a horizontal line, a vertical
// one) has them as its extent and is drawn.
TEST(FullDraw, ALayerOfNoAreaIsDrawn) {
  const struct {
    const char* name;
    Ring line;
    int x, y;  // a window pixel on it
  } cases[] = {{"horizontal", {{{10, 40}, {40, 40}}, false}, 50, 20},
               {"vertical", {{{70, 5}, {70, 30}}, false}, 140, 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SquareMap map;
    map.AddLayer({{{90, 40, 100, 50}, testing::kWhiteRef}});
    const int32_t id = CreateLay(*map.view, c.name, {0, 0, 100, 50}, 2, 0, 0, {});
    TLayer& lines = *map.view->LayerAt(map.view->GetLayIndexById(id));
    TFeatureM* line = AddShape(lines, FT_POLYLINE, {c.line});
    Style(lines, *line, AddPen(lines, kRedRef, 2, 3), lines.Styles().drawBrush);
    // The extent is recomputed from the line alone, zero high or zero wide, and still counts as an
    // extent.
    lines.ReCalcLayExtent();
    ASSERT_EQ(lines.HasExtent(), 1);
    map.view->SetTransform(2.0, 0.0, 100.0);
    map.view->FullReDraw();
    // Pixels follow x * k + x0 and y0 - y * k: the horizontal line lies on row 100 - 80 = 20 over
    // columns 20..80, the vertical one on column 140 over rows 40..90.
    EXPECT_EQ(map.WindowPixel(c.x, c.y), kRed);
  }
}

TEST(FullDraw, AWindowOutsideTheMapDrawsNothing) {
  SquareMap map;
  map.AddLayer({{{0, 0, 100, 50}, kRedRef}});
  // An x0 of 5000 pixels puts the window far from the map, so nothing renders and no window image
  // exists.
  map.view->SetTransform(2.0, 5000.0, 100.0);
  map.view->FullDraw();
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 0);
  EXPECT_TRUE(map.view->WindowImage().isNull());
}

TEST(FullDraw, PanningPastTheBitmapShowsWhatItHoldsAndBackgroundElsewhere) {
  SquareMap map;
  map.AddLayer({{{0, 0, 100, 50}, kRedRef}});
  // 40 pixels per unit: the map is far larger than the off-screen bitmap.
  map.view->SetTransform(40.0, -1000.0, 1000.0);
  map.view->FullDraw();
  // At 40 pixels a unit the 100 x 50 map spans 4000 x 2000 pixels; margin is how far the bitmap
  // reaches past each side of the centred window.
  const double margin = (map.view->HideSize().width - 200) / 2.0;
  // A pan that leaves the window's left 100 pixels outside what the bitmap holds.
  map.recorder.events.clear();
  map.view->SetPanning(true);
  // Moving the origin by margin + 100 leaves window columns 0..99 beyond the bitmap's left edge;
  // while panning FullDraw only copies, so they show background and columns 100..199 come from the
  // bitmap.
  map.view->SetTransform(40.0, -1000.0 + margin + 100.0, 1000.0);
  map.view->FullDraw();
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 0);
  EXPECT_EQ(map.WindowPixel(50, 50), kWhite);
  EXPECT_EQ(map.WindowPixel(150, 50), kRed);
  // Without the pan the same window needs a render.
  map.view->SetPanning(false);
  // With panning off, the same position renders and the whole window is red.
  map.view->FullDraw();
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 1);
  EXPECT_EQ(map.WindowPixel(50, 50), kRed);
}

TEST(OverlayBlend, MixesByOpacityAndLeavesTheBackgroundKey) {
  const struct {
    QRgb over, own;
    int opacity;
    QRgb expected;
  } cases[] = {
      {0x000000, 0xFFFFFF, 128, 0x7F7F7F},  // (1 - 128/255) * 255 = 127
      {0xFF0000, 0x0000FF, 128, 0x80007F},
      {0x00FF00, 0xFF0000, 0, 0xFF0000},
      {0x102030, 0xFFFFFF, 255, 0x102030},
      {0x102030, 0xFFFFFF, 1000, 0x102030},
      {0xFFFFFF, 0x123456, 128, 0x123456},  // the key colour leaves the pixel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opacity);
    QImage target(3, 2, QImage::Format_RGB32), overlay(3, 2, QImage::Format_RGB32);
    target.fill(c.own);
    overlay.fill(c.over);
    // Each pixel becomes overlay × opacity/255 + target × (1 − opacity/255), with opacity above
    // 255 counting as 255, and key-coloured overlay pixels leave the target alone; red over blue
    // at 128 gives red 128 and blue 127.
    CombineOverlay(target, overlay, 0xFFFFFF, c.opacity);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(target.pixel(x, y) & 0xFFFFFFu, c.expected);
  }
  // Different sizes or formats are not combined.
  QImage target(2, 2, QImage::Format_RGB32), small(1, 1, QImage::Format_RGB32);
  target.fill(0xFFFFFF);
  small.fill(0);
  // The overlay is 1 x 1 against a 2 x 2 target, so the white target is left unchanged.
  CombineOverlay(target, small, 0xFFFFFF, 255);
  EXPECT_EQ(target.pixel(0, 0) & 0xFFFFFFu, kWhite);
}

TEST(FullDraw, SemiOpaqueAndTransparentLayersGoThroughTheOverlay) {
  SquareMap map;
  const int32_t under = map.AddLayer({{{0, 0, 50, 50}, kRedRef}});
  const int32_t over = map.AddLayer({{{25, 0, 75, 50}, kBlackRef}});
  map.view->LayerAt(over)->Param().opacity = 128;
  map.view->FullDraw();
  // The black layer covers columns 50..150 and the red one 0..100; at opacity 128 the black mixes
  // with what lies below, and where the black layer has only background nothing changes.
  EXPECT_EQ(map.WindowPixel(140, 50), 0x7F7F7Fu);  // black at half over white
  EXPECT_EQ(map.WindowPixel(75, 50), 0x7F0000u);   // over red
  EXPECT_EQ(map.WindowPixel(25, 50), kRed);        // the overlay's background changes nothing

  map.view->LayerAt(over)->Param().opacity = 255;
  map.view->LayerAt(over)->Param().transparentLayer = 1;
  // At full opacity, with drawLevel 1, the red layer is drawn after the black one, so red wins
  // where they overlap.
  map.view->LayerAt(under)->Param().drawLevel = 1;  // now drawn above
  map.view->FullReDraw();
  EXPECT_EQ(map.WindowPixel(75, 50), kRed);
  EXPECT_EQ(map.WindowPixel(140, 50), kBlack);
}

TEST(FullDraw, CallbacksRunInLayerOrderThenTheFinalMap) {
  SquareMap map;
  const int32_t first = map.AddLayer({{{0, 0, 10, 10}, kRedRef}});
  const int32_t second = map.AddLayer({{{20, 20, 30, 30}, kRedRef}});
  map.view->LayerAt(first)->Param().drawCallbacks = 1;
  map.view->LayerAt(second)->Param().drawCallbacks = 1;
  map.view->LayerAt(first)->Param().drawLevel = 1;
  static std::vector<int32_t> order;
  static std::vector<bool> busy;
  order.clear();
  busy.clear();
  // The callbacks are captureless lambdas converted to function pointers, hence the static
  // vectors; -100 or -99 would record a null painter.
  map.view->LayerAt(first)->SetAddDrawInitFunction(
      [](PvMapView*, int32_t index, void* painter) { order.push_back(painter ? index : -100); });
  map.view->LayerAt(second)->SetAddDrawInitFunction(
      [](PvMapView*, int32_t index, void* painter) { order.push_back(painter ? index : -100); });
  map.view->SetFinalMapFunction([](PvMapView*, void* painter) {
    order.push_back(painter ? 99 : -99);
    const QCursor* cursor = QGuiApplication::overrideCursor();
    busy.push_back(cursor && cursor->shape() == Qt::WaitCursor);
  });
  map.view->FullDraw();
  // Level 0 layers first, then level 1, then the finished map.
  EXPECT_EQ(order, (std::vector<int32_t>{second, first, 99}));
  // The wait cursor is up while the final-map callback runs and is removed after the draw.
  EXPECT_EQ(busy, std::vector<bool>{true});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  SetOptions(*map.view, [](TMapViewParam& p) { p.BusyCursor = 0; });
  map.view->FullReDraw();
  // With BusyCursor 0 the redraw sets no cursor.
  EXPECT_EQ(busy, (std::vector<bool>{true, false}));
}

class CopyScreenOf200x100 : public ::testing::Test {
 protected:
  CopyScreenOf200x100() : target(300, 300, QImage::Format_RGB32) {
    map.AddLayer({{{0, 25, 25, 50}, kRedRef}});
    map.view->FullDraw();
    map.recorder.events.clear();
    // The 300 x 300 target starts green, so pixels the copy leaves untouched stand out.
    target.fill(kSentinel);
  }
  void Copy(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double factor) {
    QPainter painter(&target);
    CopyScreen(*map.view, &painter, x1, y1, x2, y2, factor);
  }
  uint32_t At(int x, int y) const { return target.pixel(x, y) & 0xFFFFFFu; }
  static constexpr QRgb kSentinel = 0x00FF00;
  SquareMap map;
  QImage target;
};

TEST_F(CopyScreenOf200x100, FactorTwoRendersTwiceTheSizeAndPutsTheViewBack) {
  map.view->LayerAt(0)->Param().labelFontSize = 9;
  TMapViewParam before;
  GetMapViewParam(*map.view, before);
  const double k = map.view->Transform().k, x0 = map.view->Transform().x0, y0 = map.view->Transform().y0;
  const PvSize hide = map.view->HideSize();
  static int finalMaps = 0;
  finalMaps = 0;
  map.view->SetFinalMapFunction([](PvMapView*, void*) { ++finalMaps; });
  map.recorder.events.clear();

  // The inclusive rectangle is 100 x 50 window pixels; factor 2 renders it into 200 x 100 target
  // pixels from the origin, the 50 red columns becoming 100.
  Copy(0, 0, 99, 49, 2.0);
  // Window (0,0)-(99,49) is map x 0..50, y 25..50: the red square is its left half.
  EXPECT_EQ(At(50, 50), 0xFF0000u);
  EXPECT_EQ(At(150, 50), kWhite);
  EXPECT_EQ(At(199, 99), kWhite);
  EXPECT_EQ(At(200, 50), kSentinel);
  EXPECT_EQ(At(50, 100), kSentinel);

  TMapViewParam after;
  GetMapViewParam(*map.view, after);
  // The copy changes scale, off-screen size and layer parameters for its own render and restores
  // them all; the parameter block compares byte for byte.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(map.view->Transform().k, k);
  EXPECT_EQ(map.view->Transform().x0, x0);
  EXPECT_EQ(map.view->Transform().y0, y0);
  EXPECT_EQ(map.view->HideSize(), hide);
  EXPECT_EQ(map.view->LayerAt(0)->Param().labelFontSize, 9);
  EXPECT_EQ(map.view->LayerAt(0)->Param().relSymbolSize, 1.0);
  // Two renders (the copy and the redraw after it); only the redraw is reported.
  EXPECT_EQ(finalMaps, 2);
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 1);
  EXPECT_EQ(map.WindowPixel(10, 10), 0xFF0000u);
}

TEST_F(CopyScreenOf200x100, FactorOneCopiesWhatTheWindowShows) {
  // At factor 1 the 20 x 10 rectangle from column 40 is copied as shown: window columns 40..49 are
  // red and 50..59 white, landing on target columns 0..9 and 10..19.
  Copy(40, 0, 59, 9, 1.0);
  EXPECT_EQ(At(9, 5), 0xFF0000u);
  EXPECT_EQ(At(10, 5), kWhite);
  EXPECT_EQ(At(20, 5), kSentinel);
  EXPECT_EQ(At(5, 10), kSentinel);
  // Copying at factor 1 renders nothing new.
  EXPECT_EQ(map.CountOf(EV_MAP_DRAWN), 0);
}

TEST_F(CopyScreenOf200x100, BadFactorsAndRectanglesDrawNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    int32_t x1, y1, x2, y2;
    double factor;
  } cases[] = {{0, 0, 99, 49, 0.0},  {0, 0, 99, 49, -2.0}, {0, 0, 99, 49, nan},
               {0, 0, 99, 49, inf},  {99, 0, 0, 49, 2.0},  {0, 49, 99, 0, 2.0},
               {0, 0, 99, 49, 1e6}};
  const double k = map.view->Transform().k;
  // Zero, negative, NaN, infinite and very large factors, and rectangles with x2 < x1 or y2 < y1,
  // each leave both the target and the view's scale untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    Copy(c.x1, c.y1, c.x2, c.y2, c.factor);
    EXPECT_EQ(At(0, 0), kSentinel);
    EXPECT_EQ(map.view->Transform().k, k);
  }
}

// A view without layers shows the map's background colour in every state of
// its window: first shown, grown, shrunk, hidden and shown again.
TEST(EmptyView, ShowsItsBackgroundWhateverHappensToTheWindow) {
  CountingHost host;
  host.resize(300, 200);
  auto view = TMapView::CreateOnWidget(&host, nullptr, false);
  // SetBGColor takes the byte-swapped value, and every grabbed pixel must then read red.
  SetBGColor(*view, kRedRef);
  const auto allRed = [&host] {
    const QImage shot = host.grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if ((shot.pixel(x, y) & 0xFFFFFF) != kRed) return ::testing::AssertionFailure() << "pixel " << x << "," << y;
    return ::testing::AssertionSuccess();
  };
  const struct {
    const char* step;
    void (*change)(QWidget&);
  } steps[] = {
      {"shown", [](QWidget& w) { w.show(); }},
      {"grown", [](QWidget& w) { w.resize(640, 480); }},
      {"shrunk", [](QWidget& w) { w.resize(200, 150); }},
      {"shown again", [](QWidget& w) {
         w.hide();
         QCoreApplication::processEvents();
         w.show();
       }},
  };
  // Events are processed after each step so that the resize, hide or show is painted before the
  // whole grab is checked.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.change(host);
    QCoreApplication::processEvents();
    EXPECT_TRUE(allRed());
  }
}

}  // namespace
}  // namespace polvex
