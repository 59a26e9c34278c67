// Labels: scale limits, placement by the position bits, hidden values, overlaps,
// labels along lines, multi-line labels, cached sizes and label rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/model/objects/field_values.h"
#include "kernel/model/drawing/label_placement.h"
#include "kernel/model/drawing/label_texts.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/drawing/placed_labels.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/model/drawing/text_draw.h"
#include "platform/cp1251.h"
#include "platform/shaped_text.h"
#include "text_recording_canvas.h"

namespace polvex {
namespace {

using namespace testing;

class Labels : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = NewEmptyLayer(counter);
    field = AddField(*layer, "NAME", 1, nullptr, 40, 0);
    image = BlueSurface();
    canvas = std::make_unique<TextRecordingCanvas>(&image);
    AttachSurface(*layer, image, *canvas);
    TLayerViewParam& p = layer->Param();
    p.labelsOn = 1;
    p.labelField = field;
    p.labelFontSize = 9;
    p.labelColor = 0x0000FF;
    p.labelScaleMin = 0;
    p.labelScaleMax = 1e9;
    p.labelPosition = 0;
    p.labelGap = 0;
  }
  // Objects go, and with them the fields: the label field comes back empty.
  void ClearObjects() {
    layer->ClearObjs();
    field = AddField(*layer, "NAME", 1, nullptr, 40, 0);
    layer->Param().labelField = field;
  }
  TFeatureM* Point(double x, double y, const char* value) {
    TFeatureM* object = AddPoint(*layer, x, y);
    SetFieldValue(*layer, *object, field, value);
    return object;
  }
  TFeatureM* Line(std::vector<TPointD> points, const char* value) {
    TFeatureM* object = AddShape(*layer, FT_POLYLINE, {Ring{std::move(points)}});
    SetFieldValue(*layer, *object, field, value);
    return object;
  }
  std::vector<TextRecordingCanvas::Write>& Draw() {
    canvas->writes.clear();
    DrawLabels(*layer);
    canvas->Flush();
    return canvas->writes;
  }
  // How many pixels of the image differ from those of the last drawing's
  // texts written one by one, each with the font and background it was written with.
  int PixelsNotWrittenOneByOne() const {
    QImage oneByOne = BlueSurface();
    {
      platform::Canvas plain(&oneByOne);
      for (const auto& w : canvas->writes) {
        plain.Font() = w.font;
        plain.SetBackground(w.mode);
        plain.SetBackgroundColor(w.background);
        plain.TextOut(w.x, w.y, w.text);
      }
    }
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) differing += image.pixel(x, y) != oneByOne.pixel(x, y);
    return differing;
  }
  // The label font the layer sets up.
  QSize Extent(const QString& text) const {
    platform::GdiFont font;
    font.height = PointsToFontHeight(layer->Param().labelFontSize);
    return TextExtent(font, text);
  }
  int32_t counter = 0;
  int32_t field = -1;
  std::unique_ptr<TLayer> layer;
  QImage image;
  std::unique_ptr<TextRecordingCanvas> canvas;
};

TEST_F(Labels, AreDrawnOnlyWithinTheirScaleLimits) {
  Point(100, 100, "Town");
  layer->Param().labelScaleMin = 1.0001;
  EXPECT_TRUE(Draw().empty());
  layer->Param().labelScaleMin = 1.0;  // k equal to the lower limit
  EXPECT_EQ(Draw().size(), 1u);
  layer->Param().labelScaleMax = 0.5;
  EXPECT_TRUE(Draw().empty());
  layer->Param().labelScaleMax = 1e9;
  layer->Param().labelsOn = 0;
  EXPECT_TRUE(Draw().empty());
}

TEST_F(Labels, ScaleLimitsGivenAsWidthsAreInvertedFirst) {
  Point(100, 100, "Town");
  layer->DrawContext().scaleAsWidth = true;
  layer->Param().labelScaleMin = 400;  // shown widths: 200 pixels / 400 units = 0.5
  layer->Param().labelScaleMax = 100;  // 2
  EXPECT_EQ(Draw().size(), 1u);
  layer->Param().labelScaleMax = 300;  // 0.67: k = 1 lies outside
  EXPECT_TRUE(Draw().empty());
}

TEST_F(Labels, PositionBitsPutTheLabelAroundItsAnchor) {
  Point(100, 100, "Town");  // anchor pixel (100, 100)
  const QSize e = Extent("Town");
  const int g = 5;
  struct Case {
    uint32_t bits;
    QPoint corner;
  } cases[] = {
      {0, {100 - e.width() / 2, 100 - e.height() / 2}},
      {1 | 8, {100 + g, 100 + g}},
      {2, {100 - g - e.width(), 100 - e.height() / 2}},
      {4, {100 - e.width() / 2, 100 - g - e.height()}},
      {2 | 4, {100 - g - e.width(), 100 - g - e.height()}},
  };
  layer->Param().labelGap = g;
  for (const Case& c : cases) {
    layer->Param().labelPosition = c.bits;
    const auto& writes = Draw();
    ASSERT_EQ(writes.size(), 1u) << c.bits;
    EXPECT_EQ(QPoint(writes[0].x, writes[0].y), c.corner) << c.bits;
  }
}

TEST_F(Labels, OffsetsMoveTheLabelInMapUnits) {
  TFeatureM* town = Point(100, 100, "Town");
  town->EditExtras().labelDx = 10;
  town->EditExtras().labelDy = 20;  // map y grows upwards
  layer->Param().labelPosition = 1 | 8;
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(QPoint(writes[0].x, writes[0].y), QPoint(110, 80));
}

TEST_F(Labels, LabelsPushedFarAwayAreLeftOutWithoutHarm) {
  TFeatureM* far = Point(100, 100, "Far");
  far->EditExtras().labelDx = 1e300;
  Point(100, 100, "Near");
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].text, "Near");
  // A line whose middle lies 2^32 + 100 pixels to the right must not wrap round onto the surface.
  ClearObjects();
  const double middle = 4294967296.0 + 100;
  Line({{100, 50}, {2 * middle - 100, 50}}, "Long");
  EXPECT_TRUE(Draw().empty());
}

TEST_F(Labels, EmptyValuesAndHiddenZerosAreLeftOut) {
  struct Case {
    const char* value;
    int32_t hideZero;
    size_t drawn;
  } cases[] = {{"0", 0, 1}, {"0", 1, 0}, {"00", 1, 1}, {"", 0, 0}};
  for (const Case& c : cases) {
    ClearObjects();
    Point(100, 100, c.value);
    layer->Param().hideZeroLabels = c.hideZero;
    EXPECT_EQ(Draw().size(), c.drawn) << c.value << " " << c.hideZero;
  }
  layer->Param().labelField = 5;  // no such field
  EXPECT_TRUE(Draw().empty());
}

TEST_F(Labels, OverlappingLabelsAreDroppedUnlessAllowed) {
  Point(100, 100, "First");
  Point(100, 100, "Second");
  Point(100, 30, "Apart");
  auto texts = [&] {
    std::vector<QString> out;
    for (const auto& w : Draw()) out.push_back(w.text);
    return out;
  };
  EXPECT_EQ(texts(), (std::vector<QString>{"First", "Apart"}));  // list order decides
  layer->Param().labelsOverlap = 1;
  EXPECT_EQ(texts(), (std::vector<QString>{"First", "Second", "Apart"}));
}

// A label lying wholly inside a placed one shares no edge crossing with it and
// would still hide under it: it is dropped like any overlapping label.
TEST_F(Labels, ASmallLabelWhollyInsideALargerOneIsDropped) {
  layer->Param().multiLineLabels = 1;
  Point(100, 100, "WWWWWWWW\\nWWWWWWWW\\nWWWWWWWW");
  Point(100, 100, ".");
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 3u);
  for (const auto& write : writes) EXPECT_EQ(write.text, "WWWWWWWW");
}

TEST_F(Labels, DrawnLabelsDoNotOverlap) {
  // A crowd of labels: whatever is drawn must keep clear of the others.
  for (int i = 0; i < 40; ++i) Point(40 + (i * 37) % 120, 40 + (i * 53) % 120, "Label");
  const auto& writes = Draw();
  ASSERT_GT(writes.size(), 3u);
  ASSERT_LT(writes.size(), 40u);
  const QSize e = Extent("Label");
  for (size_t i = 0; i < writes.size(); ++i)
    for (size_t j = i + 1; j < writes.size(); ++j) {
      const QRect a(writes[i].x + 1, writes[i].y + 1, e.width() - 1, e.height() - 1);
      const QRect b(writes[j].x + 1, writes[j].y + 1, e.width() - 1, e.height() - 1);
      EXPECT_FALSE(a.intersects(b)) << i << " " << j;
    }
}

TEST_F(Labels, LineLabelsFollowTheirLineWhenAsked) {
  struct Case {
    std::vector<TPointD> line;
    int32_t along;
    int angleTenths;
  } cases[] = {
      {{{20, 20}, {120, 120}}, 1, 450},
      {{{120, 100}, {20, 100}}, 1, 1800},  // right to left: upside down
      {{{20, 20}, {120, 120}}, 0, 0},
      {{{20, 100}, {120, 100}}, 1, 0},
  };
  for (const Case& c : cases) {
    ClearObjects();
    Line(c.line, "Road");
    layer->Param().labelsAlongLines = c.along;
    const auto& writes = Draw();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].font.angle, c.angleTenths) << c.line[0].x << " " << c.along;
  }
  // A label turned along its line has its cell centred on the middle of the line.
  ClearObjects();
  Line({{20, 20}, {180, 180}}, "Road");
  layer->Param().labelsAlongLines = 1;
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 1u);
  const QSize e = Extent("Road");
  const double a = 45 * std::acos(-1.0) / 180;
  // Half the cell along the text direction and half across it, on screen.
  const double cx = writes[0].x + e.width() / 2.0 * std::cos(a) + e.height() / 2.0 * std::sin(a);
  const double cy = writes[0].y - e.width() / 2.0 * std::sin(a) + e.height() / 2.0 * std::cos(a);
  EXPECT_NEAR(cx, 100, 2.0);
  EXPECT_NEAR(cy, 100, 2.0);
}

TEST_F(Labels, MultiLineLabelsAreSplitAtEscapedLineBreaks) {
  TFeatureM* object = Point(100, 100, "a\\nb");
  layer->Param().multiLineLabels = 1;
  layer->Param().labelPosition = 1 | 8;
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].text, "a");
  EXPECT_EQ(writes[1].text, "b");
  const int lineHeight = Extent("a").height();
  EXPECT_EQ(QPoint(writes[0].x, writes[0].y), QPoint(100, 100));
  EXPECT_EQ(QPoint(writes[1].x, writes[1].y), QPoint(100, 100 + lineHeight));
  CalcLabelSizes(*layer);
  EXPECT_EQ(object->labelHalfHeight, lineHeight >> 1);  // measured as one line
  EXPECT_EQ(object->labelHalfWidth, Extent("a\\nb").width() >> 1);

  layer->Param().labelFontStyle = kLabelCapitalsBit;
  const auto& capitals = Draw();
  ASSERT_EQ(capitals.size(), 2u);
  EXPECT_EQ(capitals[0].text, "A");
  EXPECT_EQ(capitals[1].text, "B");
}

TEST_F(Labels, HaloAndBoxFollowTheStyleBits) {
  Point(100, 100, "Town");
  layer->Param().labelBgColor = 0x00FFFF;
  struct Case {
    int32_t box;
    uint32_t style;
    platform::BackgroundMode mode;
    size_t writes;
  } cases[] = {
      {1, 0x100, platform::OPAQUE, 1},      // a box needs both
      {1, 0, platform::TRANSPARENT, 1},
      {0, 0x100, platform::TRANSPARENT, 1},
      {0, 0x200, platform::TRANSPARENT, 5},  // halo: four times around, then the text
  };
  for (const Case& c : cases) {
    layer->Param().labelBox = c.box;
    layer->Param().labelFontStyle = c.style;
    const auto& writes = Draw();
    ASSERT_EQ(writes.size(), c.writes) << c.style;
    EXPECT_EQ(writes.back().mode, c.mode) << c.style;
    EXPECT_EQ(writes.back().font.color, 0x0000FFu) << c.style;
    if (c.writes == 5) {
      EXPECT_EQ(writes[0].font.color, 0x00FFFFu);
    }
  }
}

// Labels are written from texts shaped once per pass: the picture must be the
// one that writing each label's text by itself, with the font and background
// it was written with, gives.
TEST_F(Labels, ShapedLabelsGiveThePictureOfTextsWrittenOneByOne) {
  const char* values[] = {"Town", "town", "0", "a\\nbc", "Town", "WW", "town"};
  for (int i = 0; i < 42; ++i) Point(12 + (i % 6) * 30, 15 + (i / 6) * 26, values[i % std::size(values)]);
  Point(100, 100, platform::Utf8ToCp1251("ёлка").c_str());
  Line({{20, 20}, {120, 120}}, "Road");
  Line({{180, 60}, {60, 40}}, "Road");
  layer->Param().labelBgColor = 0x00FFFF;
  struct Case {
    const char* name;
    uint32_t style;
    int32_t box, multiLine, along, overlap;
  } cases[] = {
      {"plain", 0, 0, 0, 0, 0},
      {"halo", 0x200, 0, 0, 0, 0},
      {"box", 0x100, 1, 0, 0, 0},
      {"bold italic capitals", 0x400 | 1 | 2, 0, 0, 0, 0},
      {"underlined and struck out", 4 | 8, 0, 0, 0, 0},
      {"multi-line with halo", 0x200, 0, 1, 0, 0},
      {"along lines with halo", 0x200, 0, 0, 1, 0},
      {"overlapping", 0, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    TLayerViewParam& p = layer->Param();
    p.labelFontStyle = c.style;
    p.labelBox = c.box;
    p.multiLineLabels = c.multiLine;
    p.labelsAlongLines = c.along;
    p.labelsOverlap = c.overlap;
    // Drawn afresh, then again from the labels kept by the drawings before.
    for (int drawing = 0; drawing < 3; ++drawing) {
      image.fill(QColor(0, 0, 255));
      ASSERT_GT(Draw().size(), 10u) << c.name;
      EXPECT_EQ(PixelsNotWrittenOneByOne(), 0) << c.name << " " << drawing;
    }
  }
}

// Labels kept from earlier drawings are found by their font, rules and text:
// a change of any of them writes the label as it now reads, never an earlier shape.
TEST_F(Labels, RedrawnLabelsFollowChangesOfTheirFontAndText) {
  TFeatureM* town = Point(60, 60, "Town");
  Point(140, 140, "Avenue");
  struct Case {
    const char* name;
    std::function<void()> change;
    QString town;
  } cases[] = {
      {"as it was", [] {}, "Town"},
      {"larger", [&] { layer->Param().labelFontSize = 14; }, "Town"},
      {"another face", [&] { SetLabelFontName(*layer, "Liberation Serif"); }, "Town"},
      {"bold", [&] { layer->Param().labelFontStyle = 1; }, "Town"},
      {"capitals", [&] { layer->Param().labelFontStyle = 1 | kLabelCapitalsBit; }, "TOWN"},
      {"another text", [&] { SetFieldValue(*layer, *town, field, "Village"); }, "VILLAGE"},
      {"smaller, plain", [&] { layer->Param().labelFontSize = 7; layer->Param().labelFontStyle = 0; }, "Village"},
  };
  for (const Case& c : cases) {
    c.change();
    for (int drawing = 0; drawing < 3; ++drawing) {
      image.fill(QColor(0, 0, 255));
      const auto& writes = Draw();
      ASSERT_EQ(writes.size(), 2u) << c.name;
      EXPECT_EQ(writes[0].text, c.town) << c.name;
      EXPECT_EQ(PixelsNotWrittenOneByOne(), 0) << c.name << " " << drawing;
      EXPECT_EQ(canvas->foreignShapes, 0) << c.name << " " << drawing;
    }
  }
}

// Labels are measured for the overlap test before any of them is shaped, and
// a label colliding at any width is not measured at all: every label must still
// land, and be kept or dropped, where the widths of its shaped text put it.
TEST_F(Labels, MeasuredLabelsLandWhereTheirShapedTextsPutThem) {
  const std::string names[] = {"AVATAR", "Ta.", " W ", "fi ffl", "Town", platform::Utf8ToCp1251("ёлка"),
                               "x",      "WWW", "a\\nbc", "river", "Town"};
  std::vector<std::string> values;
  for (int i = 0; i < 70; ++i) {
    // Repeated names, and names of their own.
    values.push_back(names[i % std::size(names)] + (i % 3 == 0 ? std::to_string(i) : ""));
    Point(20 + (i * 47) % 160, 20 + (i * 29) % 160, values.back().c_str());
  }
  // Where each label's anchor lies: labels allowed to overlap, written right of and below their anchor.
  layer->Param().labelsOverlap = 1;
  layer->Param().labelPosition = 1 | 8;
  std::vector<QPoint> anchors;
  for (const auto& w : Draw()) anchors.emplace_back(w.x, w.y);
  ASSERT_EQ(anchors.size(), values.size());
  layer->Param().labelsOverlap = 0;

  struct Case {
    uint32_t position;
    int32_t gap;
    uint32_t style;
    int32_t multiLine;
  } cases[] = {{0, 0, 0, 0}, {1 | 8, 2, 0, 0}, {2 | 4, 3, 0x400, 0}, {1, 0, 1, 1}, {8, 4, 0, 1}, {2, -2, 2, 0}};
  for (const Case& c : cases) {
    TLayerViewParam& p = layer->Param();
    p.labelPosition = c.position;
    p.labelGap = c.gap;
    p.labelFontStyle = c.style;
    p.multiLineLabels = c.multiLine;
    const auto writes = Draw();
    ASSERT_FALSE(writes.empty());
    const platform::TextShaper shaper(writes[0].font);
    std::vector<TextRecordingCanvas::Write> expected;
    TPlacedLabels placed;
    for (size_t i = 0; i < values.size(); ++i) {
      QString text = platform::FromCp1251(values[i]);
      if (c.style & 0x400) text = text.toUpper();
      const QStringList lines = c.multiLine ? SetStringsFromEscapedText(text) : QStringList{text};
      int cx = 0;
      for (const QString& line : lines) cx = std::max(cx, shaper.Shape(line).Width());
      const int cy = static_cast<int>(lines.size()) * shaper.Height();
      const QPoint corner = anchors[i] + PlaceLabel(c.position, c.gap, cx, cy, 0);
      const TLabelQuad quad = BuildLabelQuad(corner.x(), corner.y(), cx, cy, 0);
      if (placed.Collides(quad)) continue;
      placed.Add(quad);
      for (int j = 0; j < lines.size(); ++j)
        expected.push_back({corner.x(), corner.y() + j * (cy / static_cast<int>(lines.size())), lines[j], {}, {}, {}});
    }
    EXPECT_LT(expected.size(), values.size()) << c.position;  // some are dropped
    ASSERT_EQ(writes.size(), expected.size()) << c.position;
    for (size_t i = 0; i < writes.size(); ++i)
      EXPECT_EQ(std::tuple(writes[i].x, writes[i].y, writes[i].text),
                std::tuple(expected[i].x, expected[i].y, expected[i].text))
          << c.position << " " << i;
  }
}

TEST_F(Labels, ValuesAreWindows1251Text) {
  Point(100, 100, platform::Utf8ToCp1251("ёлка").c_str());
  layer->Param().labelFontStyle = 0x400;
  const auto& writes = Draw();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].text, QString::fromUtf8("ЁЛКА"));
}

// Many texts, each met twice, found without room asked for first: the table
// grows and every value keeps its one label, spelt as the value says.
TEST(LabelTexts, EachDistinctValueHasOneLabelHoweverManyThereAre) {
  platform::GdiFont font;
  font.height = PointsToFontHeight(9);
  TShapedLabelCache cache;
  TLabelTexts texts(font, {.capitals = true, .hideZero = true}, cache);
  std::vector<std::string> values;
  for (int i = 0; i < 3000; ++i) values.push_back("v" + std::to_string(i));
  std::vector<uint32_t> numbers;
  for (const std::string& value : values) numbers.push_back(texts.Find(value).value());
  for (size_t i = 0; i < values.size(); ++i) {
    ASSERT_EQ(texts.Find(values[i]), numbers[i]) << values[i];
    ++texts[numbers[i]].objects;
  }
  std::vector<uint32_t> sorted = numbers;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  TLabelText& label = texts[numbers[1234]];
  EXPECT_EQ(texts.Width(label), TextExtent(font, "V1234").width());
  EXPECT_EQ(label.Line(0).text, "V1234");
  EXPECT_EQ(texts.Find(""), std::nullopt);
  EXPECT_EQ(texts.Find("0"), std::nullopt);
}

TEST_F(Labels, CachedSizesAndLabelRectangles) {
  TFeatureM* town = Point(100, 100, "town");
  TFeatureM* blank = Point(50, 50, "");
  layer->Param().labelFontStyle = 0x400;  // capitals are measured
  CalcLabelSizes(*layer);
  EXPECT_EQ(town->labelHalfWidth, Extent("TOWN").width() >> 1);
  EXPECT_EQ(town->labelHalfHeight, Extent("TOWN").height() >> 1);
  EXPECT_EQ(blank->labelHalfWidth, 0);

  town->labelHalfWidth = 10;
  town->labelHalfHeight = 4;
  town->EditExtras().labelDx = 5;
  town->EditExtras().labelDy = -3;
  layer->DrawContext().transform.k = 2;
  layer->Param().labelPosition = 1 | 4;  // position and gap do not move the rectangle
  layer->Param().labelGap = 30;
  const TRectD r = GetLabelRect(*layer, *town);
  EXPECT_DOUBLE_EQ(r.xmin, 100);
  EXPECT_DOUBLE_EQ(r.xmax, 110);
  EXPECT_DOUBLE_EQ(r.ymin, 95);
  EXPECT_DOUBLE_EQ(r.ymax, 99);
  layer->DrawContext().transform.k = 0;  // no scale: no division by zero
  const TRectD flat = GetLabelRect(*layer, *town);
  EXPECT_DOUBLE_EQ(flat.xmin, 105);
  EXPECT_DOUBLE_EQ(flat.xmax, 105);
}

TEST_F(Labels, ChangingTheLabelFontMeasuresAgain) {
  TFeatureM* town = Point(100, 100, "Town");
  layer->Param().labelFontSize = 30;
  SetLabelFontName(*layer, "Liberation Serif");
  EXPECT_GT(town->labelHalfHeight, 15);
}

}  // namespace
}  // namespace polvex
