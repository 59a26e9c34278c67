/*
 * Tests how a layer draws its features onto a 200-pixel blue surface through a RecordingCanvas
 * that logs each call's name, object id and ring count. The cases cover holes and islands, hatch
 * transparency, call batching, scale limits, draw order, symbols, pictures, skipped objects, host
 * callbacks and anchor points. Pixels are read with MapPixel in map coordinates, where row = 200 -
 * y, as the callback anchors show. Looping tests call SetUp again, so each case starts from a
 * fresh layer, a fresh surface and an empty call log. A final standalone test saves every style
 * kind to a PNG for inspection.
 */
#include <gtest/gtest.h>

#include <QDir>

#include <cmath>
#include <numbers>

#include "draw_fixture.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/colors.h"
#include "kernel/model/layer/layer_anchors.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {
namespace {

using namespace testing;

// Colour references keep red in the low byte, so kRedRef has the same bits as the pixel constant
// kBlue; brushes and pens take references, while pixel checks use the 0xRRGGBB constants.
constexpr uint32_t kRedRef = 0x0000FF, kGreenRef = 0x00FF00;  // colour references
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kBlack = 0, kWhite = 0xFFFFFF;

class LayerDraw : public ::testing::Test {
 protected:
  // Each assignment replaces the previous fixture object, so a repeated SetUp also clears the
  // image to blue and empties the recorded calls.
  void SetUp() override {
    layer = NewEmptyLayer(counter);
    image = BlueSurface();
    canvas = std::make_unique<RecordingCanvas>(&image, *layer);
    AttachSurface(*layer, image, *canvas);
  }
  // Every pixel check in these tests follows a Flush after drawing, so this helper always does
  // both.
  void Draw() {
    layer->Draw();
    canvas->Flush();
  }
  // The comparison adds 1 for each recorded call whose name matches.
  int CallsNamed(const std::string& what) const {
    int n = 0;
    for (const auto& c : canvas->calls) n += c.what == what;
    return n;
  }
  // A closed ring of n vertices on a circle.
  static Ring Circle(double cx, double cy, double r, int n) {
    Ring ring;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * std::numbers::pi * i / n;
      ring.points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    // Repeats the first vertex to close the ring, so n = 999 yields 1000 points.
    ring.points.push_back(ring.points.front());
    return ring;
  }
  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
  QImage image;
  std::unique_ptr<RecordingCanvas> canvas;
};

TEST_F(LayerDraw, HolesShowWhatLiesBelowInBothDrawingModes) {
  // areasByPart 0 sends all three rings in one PolyPolygon; 1 sends the outer ring with its hole
  // as one call and the island as another.
  for (int byPart : {0, 1}) {
    SCOPED_TRACE(byPart);
    SetUp();
    layer->Param().areasByPart = byPart;
    TFeatureM* area = AddShape(*layer, FT_REGION, {Square(20, 20, 120, 120), Square(50, 50, 90, 90, true),
                                                   Square(140, 140, 180, 180)});
    Style(*layer, *area, AddPen(*layer, 0, 2, 1), AddBrush(*layer, kRedRef, kWhite, 0, 0));
    Draw();
    EXPECT_EQ(MapPixel(image, 30, 30), kRed);
    EXPECT_EQ(MapPixel(image, 70, 70), kBlue);  // through the hole
    EXPECT_EQ(MapPixel(image, 160, 160), kRed);
    EXPECT_EQ(MapPixel(image, 130, 130), kBlue);
    // (20, 70) lies on the outer square's left edge, so it shows the pen's black.
    EXPECT_EQ(MapPixel(image, 20, 70), kBlack);  // the outline
    // Part by part: the outer ring with its hole is one call, the island another.
    EXPECT_EQ(CallsNamed("PolyPolygon"), byPart ? 2 : 1);
    // calls[0] is the first polygon call: three rings when drawn whole, two (outer plus hole) when
    // drawn by part.
    EXPECT_EQ(canvas->calls[0].rings, byPart ? 2 : 3);
  }
}

// The two brushes differ only in the last argument; with 1 the gaps between hatch lines keep the
// blue ground, with 0 they take the back colour kGreenRef, which reads as green.
TEST_F(LayerDraw, HatchGapsFollowTheTransparentFlag) {
  TFeatureM* clear = AddShape(*layer, FT_REGION, {Square(10, 10, 90, 90)});
  Style(*layer, *clear, AddPen(*layer, 0, 1, 1), AddBrush(*layer, kRedRef, kGreenRef, 6, 1));  // cross, transparent
  TFeatureM* opaque = AddShape(*layer, FT_REGION, {Square(110, 10, 190, 90)});
  Style(*layer, *opaque, AddPen(*layer, 0, 1, 1), AddBrush(*layer, kRedRef, kGreenRef, 6, 0));
  Draw();
  // Counts pixels of one colour in columns x0 to x1-1 and rows 20 to 79, well inside each square,
  // so the outline is not counted.
  auto count = [&](int x0, int x1, uint32_t colour) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 20; y < 80; ++y) n += MapPixel(image, x, y) == colour;
    return n;
  };
  EXPECT_GT(count(20, 80, kRed), 0);
  EXPECT_GT(count(20, 80, kBlue), count(20, 80, kRed));  // gaps show the ground
  EXPECT_EQ(count(20, 80, kGreen), 0);
  EXPECT_EQ(count(120, 180, kBlue), 0);  // gaps in the back colour
  EXPECT_GT(count(120, 180, kGreen), 0);
}

// Each case gives pen width, drawing mode and the expected number of PolyPolygon calls: a width-1
// pen draws all five rings in one call, while width 2 or part-by-part mode gives one call per
// ring.
TEST_F(LayerDraw, LargeAreasAreOneCallOnlyForThinPens) {
  std::vector<Ring> rings;
  for (int i = 0; i < 5; ++i) rings.push_back(Circle(20 + 35 * i, 100, 15, 999));  // 5000 vertices
  struct Case {
    int width;
    int byPart;
    int calls;
  };
  for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 5}, Case{1, 1, 5}}) {
    // Encodes the case as width * 10 + byPart, e.g. 20 for width 2 drawn whole.
    SCOPED_TRACE(c.width * 10 + c.byPart);
    SetUp();
    layer->Param().areasByPart = c.byPart;
    TFeatureM* area = AddShape(*layer, FT_REGION, rings);
    // Five rings of 999 vertices plus one closing vertex each make 5000.
    ASSERT_EQ(area->vertexCount(), 5000);
    Style(*layer, *area, AddPen(*layer, 0, 2, c.width), AddBrush(*layer, kRedRef, kWhite, 0, 0));
    Draw();
    EXPECT_EQ(CallsNamed("PolyPolygon"), c.calls);
    EXPECT_EQ(MapPixel(image, 20, 100), kRed);
  }
}

TEST_F(LayerDraw, ScaleLimitsBoundTheVisibleRange) {
  struct Case {
    int on;
    double lower, upper, k;
    int visible;
  };
  // Each case gives limits on, lower, upper, k and the expected visibility. With limits off, any k
  // shows; with them on, k must lie in [lower, upper] with inclusive ends, so k = 1 shows for 1..1
  // and 0.5..2 and hides for 1.5..2 and 0.1..0.9.
  const Case cases[] = {{0, 5, 6, 1, 1}, {1, 1, 1, 1, 1}, {1, 0.5, 2, 1, 1},
                        {1, 1.5, 2, 1, 0}, {1, 0.1, 0.9, 1, 0}};
  for (const Case& c : cases) {
    layer->Param().scaleLimitsOn = c.on;
    layer->Param().scaleMin = c.lower;
    layer->Param().scaleMax = c.upper;
    layer->DrawContext().transform.k = c.k;
    EXPECT_EQ(layer->IsVisibleLay(), c.visible) << c.lower << ".." << c.upper;
  }
  layer->Param().visible = 0;
  EXPECT_EQ(layer->IsVisibleLay(), 0);
  // Limits given as shown widths are turned into factors for the surface first:
  // a 200-pixel surface showing 100 to 400 units means k from 0.5 to 2.
  layer->Param().visible = 1;
  layer->DrawContext().scaleAsWidth = true;
  // The minimum holds the larger width because a wider view means a smaller k: 200/400 = 0.5 and
  // 200/100 = 2, so k = 3 lies above the range.
  layer->Param().scaleMin = 400;
  layer->Param().scaleMax = 100;
  layer->DrawContext().transform.k = 1;
  EXPECT_EQ(layer->IsVisibleLay(), 1);
  layer->DrawContext().transform.k = 3;
  EXPECT_EQ(layer->IsVisibleLay(), 0);
}

TEST_F(LayerDraw, SelectedObjectsLastAndByClass) {
  // List order: point (selected), area (selected), line, area.
  const int32_t bitmapSymb = AddSymb(*layer, "DejaVu Sans", 0, 'X', 12, 0);
  TFeatureM* point = AddShape(*layer, FT_SYMBOL, {Ring{{{100, 100}}}});
  point->symb = bitmapSymb;
  SetOwnDrawStyle(*layer, *point);
  TFeatureM* selectedArea = AddShape(*layer, FT_REGION, {Square(60, 60, 140, 140)});
  TFeatureM* line = AddShape(*layer, FT_POLYLINE, {Ring{{{0, 100}, {200, 100}}}});
  TFeatureM* area = AddShape(*layer, FT_REGION, {Square(80, 80, 120, 120)});
  layer->MarkObjSelected(*point, 1);
  layer->MarkObjSelected(*selectedArea, 1);
  // Collapses runs of calls for the same object into one id, so an object drawn with several calls
  // still appears once.
  auto order = [&]() {
    canvas->calls.clear();
    Draw();
    std::vector<int32_t> ids;
    for (const auto& c : canvas->calls)
      if (ids.empty() || ids.back() != c.objectId) ids.push_back(c.objectId);
    return ids;
  };
  layer->Param().drawByClass = 0;
  layer->Param().selectedLast = 0;
  EXPECT_EQ(order(), (std::vector<int32_t>{selectedArea->id, line->id, area->id}));  // the point is no canvas call
  // Reversed order walks the list backwards; selection changes nothing while selectedLast is 0.
  layer->Param().reverseOrder = 1;
  EXPECT_EQ(order(), (std::vector<int32_t>{area->id, line->id, selectedArea->id}));
  layer->Param().reverseOrder = 0;
  layer->Param().drawByClass = 1;
  layer->Param().selectedLast = 1;
  // With class order and selectedLast both on, the unselected area comes before the line, and the
  // selected area moves to the end.
  EXPECT_EQ(order(), (std::vector<int32_t>{area->id, line->id, selectedArea->id}));
  // The point comes after everything, so its ink lies on top of both areas.
  EXPECT_NE(MapPixel(image, 100, 100), kWhite);
  layer->Param().drawByClass = 0;
  layer->Param().selectedLast = 0;
  // Refills the surface blue so the next check sees only this list-order draw.
  image.fill(QColor(0, 0, 255));
  Draw();
  int white = 0;
  // Samples seven pixels of row 101 around the point; any white there was painted by areas drawn
  // after it.
  for (int dx = -3; dx <= 3; ++dx) white += MapPixel(image, 100 + dx, 101) == kWhite;
  EXPECT_GT(white, 0);  // drawn in place, the later areas cover the point
}

TEST_F(LayerDraw, PointSymbolsLandOnTheirAnchor) {
  TFeatureM* point = AddShape(*layer, FT_SYMBOL, {Ring{{{50, 150}}}});
  // The symbol's colour is the reference kRedRef, so its ink is counted as pixel kRed in a 40 by
  // 40 window around (50, 150).
  point->symb = AddSymb(*layer, kMapInfoSymbolSetName, 0, 'O', 20, kRedRef);
  SetOwnDrawStyle(*layer, *point);
  const TIdSymbBmp* record = FindSymbBmp(*layer, SymbRecord(*layer, *point));
  ASSERT_NE(record->picture, nullptr);
  Draw();
  int red = 0;
  for (int y = 130; y < 170; ++y)
    for (int x = 30; x < 70; ++x) red += MapPixel(image, x, y) == kRed;
  EXPECT_GT(red, 10);
  EXPECT_EQ(MapPixel(image, 30, 130), kBlue);  // key pixels leave the ground
}

TEST_F(LayerDraw, PicturesLandInTheirBox) {
  QImage green(100, 100, QImage::Format_RGB32);
  green.fill(QColor(0, 255, 0));
  auto addPicture = [&](const TRectD& box) {
    TFeatureM* object = AddShape(*layer, FT_PICTURE, {});
    object->EditExtras().picture.emplace();
    object->EditExtras().picture->picture = green;
    PlacePictureOnRect(*object->EditExtras().picture, box);
    object->box = box;
    return object;
  };
  // A 100 by 100 image placed in a 50-unit box is scaled down: the whole image is the source,
  // pixels just inside the box are green and those 5 units outside are blue.
  addPicture({50, 50, 100, 100});
  Draw();
  ASSERT_EQ(canvas->calls.size(), 1u);
  EXPECT_EQ(canvas->calls[0].source, QRect(0, 0, 100, 100));
  EXPECT_EQ(MapPixel(image, 75, 75), kGreen);
  EXPECT_EQ(MapPixel(image, 51, 99), kGreen);
  EXPECT_EQ(MapPixel(image, 45, 75), kBlue);
  EXPECT_EQ(MapPixel(image, 75, 105), kBlue);

  // Partly in view: the view shows map x 50 to 250, the picture covers 0 to 100.
  SetUp();
  addPicture({0, 0, 100, 100});
  // Shifting x0 to -50 puts map x 50 on surface column 0, so the source starts at image column 50
  // (QRect from (50, 0) to (99, 99), 50 wide) and the target starts at column 0.
  layer->DrawContext().transform.x0 = -50;
  Draw();
  ASSERT_EQ(canvas->calls.size(), 1u);
  EXPECT_EQ(canvas->calls[0].source, QRect(QPoint(50, 0), QPoint(99, 99)));
  EXPECT_EQ(canvas->targets[0].left(), 0);
}

// Each of the three objects is skipped for a different reason: the multipoint type, the hidden
// state, and lying outside the surface.
TEST_F(LayerDraw, MultipointsAndHiddenObjectsAreNeverDrawn) {
  AddShape(*layer, FT_MULTIPOINT, {Ring{{{10, 10}, {20, 20}}}});
  TFeatureM* hidden = AddShape(*layer, FT_POLYLINE, {Ring{{{10, 10}, {20, 20}}}});
  hidden->state = kStateHiddenByHost;
  AddShape(*layer, FT_POLYLINE, {Ring{{{500, 500}, {600, 600}}}});  // outside the surface
  Draw();
  EXPECT_TRUE(canvas->calls.empty());
}

// The layer hook logs its index and whether it got a painter; the object hook logs index, id and
// anchor on the surface. The log is static because hooks are plain function pointers.
struct CallbackLog {
  static inline std::vector<std::string> entries;
  static void Layer(PvMapView*, int32_t index, void* painter) {
    entries.push_back("layer " + std::to_string(index) + (painter ? " painter" : " none"));
  }
  static void Object(PvMapView*, int32_t index, void*, int32_t id, int32_t x, int32_t y, int32_t) {
    entries.push_back(std::to_string(index) + ":" + std::to_string(id) + "@" + std::to_string(x) + "," +
                      std::to_string(y));
  }
};

TEST_F(LayerDraw, HostCallbacksSeeEachDrawnObjectOnceInListOrder) {
  TFeatureM* a = AddShape(*layer, FT_REGION, {Square(10, 10, 30, 30)});
  TFeatureM* b = AddShape(*layer, FT_POLYLINE, {Ring{{{0, 50}, {4, 50}, {4, 56}}}});
  TFeatureM* hidden = AddShape(*layer, FT_REGION, {Square(10, 10, 30, 30)});
  hidden->state = kStateHiddenByHost;
  AddShape(*layer, FT_REGION, {Square(300, 300, 330, 330)});  // outside
  a->uiId = 701;
  b->uiId = 702;
  layer->SetAddDrawInitFunction(&CallbackLog::Layer);
  layer->SetAddDrawFunction(&CallbackLog::Object, 0);
  CallbackLog::entries.clear();
  layer->Param().drawCallbacks = 0;
  // With drawCallbacks 0 no hook runs at all; with 1 the layer hook runs once, then the object
  // hook runs for a and b only, because the hidden and outside areas are skipped.
  layer->CallAddDrawFunctions(3);
  EXPECT_TRUE(CallbackLog::entries.empty());
  layer->Param().drawCallbacks = 1;
  layer->CallAddDrawFunctions(3);
  // The line's anchor is half way along it: (4, 51) -> row 149.
  const std::vector<std::string> byId = {"layer 3 painter", "3:" + std::to_string(a->id) + "@20,180",
                                         "3:" + std::to_string(b->id) + "@4,149"};
  EXPECT_EQ(CallbackLog::entries, byId);
  // Passing 1 as the second argument makes the hook report uiId instead of id, so entry 1 for area
  // a reads 701.
  layer->SetAddDrawFunction(&CallbackLog::Object, 1);
  CallbackLog::entries.clear();
  layer->CallAddDrawFunctions(0);
  ASSERT_EQ(CallbackLog::entries.size(), 3u);
  EXPECT_EQ(CallbackLog::entries[1], "0:701@20,180");
}

TEST(LayerAnchors, LinesPointsAndAreas) {
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  struct Case {
    int32_t type;
    std::vector<TPointD> points;
    double x, y, angle;
  };
  const double pi = std::numbers::pi;
  // Polyline anchors are the point halfway along the length. For (0,0), (4,0), (4,6) the length is
  // 10, and 5 units along is (4, 1) on the upward segment, with angle pi/2. A single-point line
  // gives its point and angle 0. The font symbol and area cases end with angle -1, and the area's
  // centre (5, 2) is the middle of its 10 by 4 extent.
  const Case cases[] = {
      {FT_POLYLINE, {{0, 0}, {4, 0}, {4, 6}}, 4, 1, pi / 2},
      {FT_POLYLINE, {{10, 0}, {0, 0}}, 5, 0, pi},
      {FT_POLYLINE, {{0, 0}, {-3, -3}}, -1.5, -1.5, 1.25 * pi},  // leftward: turned by pi
      {FT_POLYLINE, {{0, 5}, {0, -5}}, 0, 0, -pi / 2},           // vertical: no division by zero
      {FT_POLYLINE, {{2, 3}, {2, 3}}, 2, 3, 0},                  // zero length
      {FT_POLYLINE, {{7, 8}}, 7, 8, 0},
      {FT_FONT_SYMBOL, {{7, 8}}, 7, 8, -1},
      {FT_REGION, {{0, 0}, {10, 0}, {10, 4}, {0, 0}}, 5, 2, -1},
  };
  for (const Case& c : cases) {
    TFeatureM* object = AddShape(*layer, c.type, {Ring{c.points}});
    double x = 0, y = 0, angle = -1;
    GetFeaCenter(*layer, *object, x, y, angle);
    EXPECT_DOUBLE_EQ(x, c.x) << c.type;
    EXPECT_DOUBLE_EQ(y, c.y) << c.type;
    EXPECT_NEAR(angle, c.angle, 1e-12) << c.type << " " << c.points.size();
  }
  // Slots start at -9 so unwritten ones can be detected; the layer holds the eight case objects,
  // in list order.
  std::vector<TPointD> centres(3, TPointD{-9, -9});
  // Writes at most the capacity given, 2, and returns the count; slot 0 is the first polyline's
  // anchor, x 4.
  EXPECT_EQ(GetObjCenters(*layer, centres.data(), 2), 2);
  EXPECT_DOUBLE_EQ(centres[0].x, 4);
  EXPECT_DOUBLE_EQ(centres[2].x, -9);  // beyond the capacity given
}

}  // namespace
}  // namespace polvex

namespace polvex {
namespace {

using namespace testing;

// Draws one layer with every object type and style kind into a PNG for a person
// to look at (build/test-output/kernel_model/layer_all_styles.png); checks a few of its pixels.
TEST(LayerDrawPicture, EveryObjectTypeAndStyleKind) {
  // Uses a 400 by 300 plain Canvas with a pale ground instead of the fixture, so nothing is
  // recorded and only pixels are checked.
  int32_t counter = 0;
  auto layer = NewEmptyLayer(counter);
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(QColor(235, 235, 225));
  platform::Canvas canvas(&image);
  AttachSurface(*layer, image, canvas);
  layer->Param().drawByClass = 1;
  const int32_t blackPen = AddPen(*layer, 0, 2, 1);
  auto area = [&](std::vector<Ring> rings, int32_t brush, int32_t pen) {
    Style(*layer, *AddShape(*layer, FT_REGION, std::move(rings)), pen, brush);
  };
  // Fills: solid, the six hatches transparent and opaque, a pattern style.
  area({Square(10, 230, 60, 290)}, AddBrush(*layer, 0x3050C0, 0, 0, 0), blackPen);
  // Hatch styles 2 to 7 each get a transparent square on top and an opaque one below, 55 units
  // apart, so the last ends at x 395.
  for (int s = 2; s <= 7; ++s) {
    const double x = 70 + (s - 2) * 55;
    area({Square(x, 260, x + 50, 290)}, AddBrush(*layer, 0x802000, 0xFFFFFF, s, 1), blackPen);
    area({Square(x, 225, x + 50, 255)}, AddBrush(*layer, 0x802000, 0x80FFFF, s, 0), blackPen);
  }
  area({Square(10, 170, 60, 220)}, AddBrush(*layer, 0x008000, 0xFFFFFF, BrushPatternToStyle(20), 0), blackPen);
  // A region with a hole and an island; a patterned outline; a wide outline.
  area({Square(70, 130, 170, 215), Square(95, 150, 145, 195, true), Square(180, 130, 210, 160)},
       AddBrush(*layer, 0x0000FF, 0, 0, 0), blackPen);
  area({Square(220, 130, 290, 215)}, AddBrush(*layer, 0xFFFFFF, 0, 0, 0), AddPen(*layer, 0xFF0000, 5, 1));
  area({Square(300, 130, 390, 215)}, AddBrush(*layer, 0x00FFFF, 0, 0, 0), AddPen(*layer, 0x008000, 2, 4));
  // Rectangle and ellipse types are drawn as areas.
  TFeatureM* rect = AddShape(*layer, FT_RECTANGLE, {Square(10, 100, 60, 160)});
  Style(*layer, *rect, blackPen, AddBrush(*layer, 0x00C0C0, 0, 0, 0));
  Ring ellipse;
  for (int i = 0; i <= 300; ++i) {
    const double a = 2 * std::numbers::pi * i / 300;
    ellipse.points.push_back({100 + 30 * std::cos(a), 80 + 18 * std::sin(a)});
  }
  Style(*layer, *AddShape(*layer, FT_ELLIPSE, {ellipse}), blackPen, AddBrush(*layer, 0xC000C0, 0, 0, 0));
  // Lines: thin solid, wide, patterned, with no line.
  const int32_t pens[] = {blackPen, AddPen(*layer, 0x0000C0, 2, 3), AddPen(*layer, 0xC00000, 10, 1),
                          AddPen(*layer, 0, 1, 1)};
  for (int i = 0; i < 4; ++i) {
    TFeatureM* line = AddShape(*layer, FT_POLYLINE, {Ring{{{150, 20.0 + 15 * i}, {200, 40.0 + 15 * i}, {250, 20.0 + 15 * i}}}});
    Style(*layer, *line, pens[i], layer->Styles().drawBrush);
  }
  // Points: a font symbol, a rendered MapInfo symbol upright and turned.
  auto point = [&](double x, double y, int32_t symb, double angle) {
    TFeatureM* p = AddShape(*layer, FT_FONT_SYMBOL, {Ring{{{x, y}}}});
    p->symb = symb;
    p->EditExtras().symbolAngle = angle;
    SetOwnDrawStyle(*layer, *p);
  };
  point(280, 40, AddSymb(*layer, "DejaVu Sans", 0, 'A', 24, 0x0000FF), 0);
  const int32_t mapInfo = AddSymb(*layer, kMapInfoSymbolSetName, 0, 'T', 28, 0x008000);
  point(320, 40, mapInfo, 0);
  // The same symbol at angle 45 sits beside the upright one for comparison.
  point(360, 40, mapInfo, 45);
  // A picture with alpha, half transparent.
  QImage picture(40, 40, QImage::Format_ARGB32);
  picture.fill(QColor(255, 0, 0, 128));
  TFeatureM* pic = AddShape(*layer, FT_PICTURE, {});
  pic->EditExtras().picture.emplace();
  pic->EditExtras().picture->picture = picture;
  pic->box = {300, 60, 340, 100};
  PlacePictureOnRect(*pic->EditExtras().picture, pic->box);
  layer->Draw();
  canvas.Flush();

  // TEST_OUTPUT_DIR is a build-time macro, and mkpath creates the folder if needed.
  const QString out = QStringLiteral(TEST_OUTPUT_DIR "/kernel_model");
  ASSERT_TRUE(QDir().mkpath(out));
  EXPECT_TRUE(image.save(out + "/layer_all_styles.png"));
  // QImage rows run top-down, so map y 260 is row 300 - 260 = 40; the mask drops the alpha byte.
  EXPECT_EQ(image.pixel(30, 300 - 260) & 0xFFFFFF, 0xC05030u);  // solid fill, colour reference swapped
  // (120, 170) lies inside the hole square 95..145 by 150..195, which shows the ground fill
  // RGB(235, 235, 225).
  EXPECT_EQ(image.pixel(120, 300 - 170) & 0xFFFFFF, 0xEBEBE1u);  // the hole
  // Half-transparent red over the ground at (320, 80) keeps red high, while green falls to about
  // half of 235.
  const QRgb blended = image.pixel(320, 300 - 80);
  EXPECT_GT(qRed(blended), 235);
  EXPECT_LT(qGreen(blended), 200);
}

}  // namespace
}  // namespace polvex
