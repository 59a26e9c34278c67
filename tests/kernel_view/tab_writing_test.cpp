// Layers written as MapInfo tables and read back with our reader and ogrinfo:
// object kinds, field declarations, default styles, coordinates that survive
// the write, and the failures a write reports.
#include "kernel/model/store/record_images.h"
#include "kernel/layerfiles/tab_reader.h"
#include "kernel/codecs/tab_text_escape.h"
#include "kernel/layerfiles/tab_writer.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/table_view_fixture.h"
#include "platform/scoped_env.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstring>
#include <fstream>

namespace {

using polvex::TFeatureM;
using polvex::TLayer;
using polvex::TPointD;

// Output goes to dir_, which QTemporaryDir removes, with its files, when the fixture is destroyed.
class TabWriting : public TableView {
 protected:
  // A new layer in the view with plain metres; its index.
  int32_t NewLayer(const char* name, int32_t projKind = 2, int32_t zone = 0) {
    // CreateLay gives a layer id, not an index; GetLayIndexById maps it, since the tests address
    // layers by index.
    const int32_t id = polvex::CreateLay(*view_, name, {0, 0, 1000, 1000}, projKind, zone, 7, {});
    EXPECT_GE(id, 0);
    return view_->GetLayIndexById(id);
  }

  std::string Out(const char* name) const { return dir_.filePath(name).toStdString(); }

  // A point at (5, 5) for each row of values.
  static void AddPoints(TLayer& layer, const std::vector<std::vector<std::string>>& rows) {
    // Every point is of type 1 at the same place. The values are assigned as given, with no check
    // against the layer's fields. The ASSERT returns only from this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    for (const auto& values : rows) {
      const TPointD pt{5, 5};
      TFeatureM* object = layer.GetObjById(polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0));
      ASSERT_NE(object, nullptr);
      object->values = values;
    }
  }

  // Prints every layer and feature in summary. If ogrinfo cannot be started or takes more than 30
  // seconds, the text is empty, and the find checks that use it then fail.
  std::string OgrInfo(const std::string& path) {
    QProcess p;
    p.start("ogrinfo", {"-al", "-q", QString::fromStdString(path)});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toStdString();
  }

  QTemporaryDir dir_;
};

// Each line is followed by a literal backslash-n, the last one included. Reading accepts the text
// with or without that last break.
TEST_F(TabWriting, TextLinesAreEscapedWithATrailingBreak) {
  EXPECT_EQ(polvex::GetEscapedTextFromStrings({"A", "B"}), "A\\nB\\n");
  std::vector<std::string> lines;
  polvex::SetStringsFromEscapedText(lines, "A\\nB\\n");
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
  // The vector still holds A and B from the call above; the result staying at two lines shows that
  // the call replaces the content instead of appending to it.
  polvex::SetStringsFromEscapedText(lines, "A\\nB");
  EXPECT_EQ(lines, (std::vector<std::string>{"A", "B"}));
}

// gk7.tab is written as layer 0 and read back as a second layer. For each object the type, the
// first value and the part count are compared, then the text, the zone and the ellipsoid.
TEST_F(TabWriting, FixtureTableComesBackWithItsObjectsTextsAndValues) {
  TLayer* source = Open(Fixture("gk7.tab"));
  ASSERT_NE(source, nullptr);
  const std::string path = Out("copy.tab");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, 0, path.c_str()), 1);
  EXPECT_TRUE(TakeMessages().empty());
  TLayer* copy = Open(path);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->Content().objects.size(), source->Content().objects.size());
  for (size_t i = 0; i < copy->Content().objects.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(copy->Content().objects[i]->type, source->Content().objects[i]->type);
    EXPECT_EQ(copy->Content().objects[i]->values[0], source->Content().objects[i]->values[0]);
    ASSERT_EQ(copy->Content().objects[i]->parts.size(), source->Content().objects[i]->parts.size());
  }
  ASSERT_TRUE(copy->Content().objects[4]->Extras().text);
  EXPECT_EQ(copy->Content().objects[4]->Extras().text->lines, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(copy->Source().srcProj->zone, 7);
  EXPECT_EQ(copy->Source().srcProj->ellipsoid, 3);
  const std::string info = OgrInfo(path);
  // ogrinfo prints the escaped text with a real line break between A and B, and its output is
  // searched for the name as UTF-8.
  EXPECT_NE(info.find("A\nB"), std::string::npos);
  EXPECT_NE(info.find("Дорога"), std::string::npos);
}

// The cases change the line count, the height, the width, the justification and the spacing, so
// that the anchor is tested for each layout.
TEST_F(TabWriting, ATextKeepsItsAnchorAndSizeThroughWrites) {
  const struct {
    std::vector<std::string> lines;
    double height, width;
    int32_t justification, spacing;
  } cases[] = {
      {{"A"}, 0.1, 0.3, 0, 0},
      {{"A", "B"}, 0.2, 0.25, 0, 0},
      {{"Centre"}, 0.1, 0.6, 1, 0},
      {{"Right", "two"}, 0.3, 0.5, 2, 1},
      {{"A", "B", "C"}, 1.5, 2, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front() + " " + std::to_string(c.justification) + " " + std::to_string(c.spacing));
    const int32_t index = NewLayer("texts");
    TLayer& layer = *view_->LayerAt(index);
    const TPointD anchor{37.625, 55.75};
    TFeatureM* text = layer.GetObjById(polvex::CreateObjFromPoints(layer, &anchor, 1, 1, 0));
    ASSERT_NE(text, nullptr);
    // The object is made as a point and then turned into a text. Its single vertex is the anchor,
    // and the text record is attached in place.
    text->type = polvex::FT_TEXT;
    polvex::TTextM& record = text->EditExtras().text.emplace();
    record.lines = c.lines;
    record.fontName = "Arial";
    record.height = c.height;
    record.width = c.width;
    record.justification = c.justification;
    record.spacing = c.spacing;
    // A text at the top right of its layer: its box reaches past every vertex.
    const TPointD corner{30, 50};
    // A second object, so each read-back layer must hold exactly two, with the text first.
    ASSERT_GE(polvex::CreateObjFromPoints(layer, &corner, 1, 1, 0), 0);
    // A table holds its coordinates on a grid of about a 2^31st of its
    // bounds (here some 60 units across).
    const double within = 1e-9 * 60;
    // Written, read back, written again: the anchor and the size stay.
    int32_t from = index;
    // The first pass writes the built layer. The second writes the layer read back from text1.tab,
    // so text2.tab is a copy of a copy.
    for (const char* name : {"text1.tab", "text2.tab"}) {
      SCOPED_TRACE(name);
      ASSERT_EQ(polvex::WriteLayerToFile(*view_, from, Out(name).c_str()), 1);
      EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
      TLayer* back = Open(Out(name));
      ASSERT_NE(back, nullptr);
      ASSERT_EQ(back->Content().objects.size(), 2u);
      const TFeatureM& read = *back->Content().objects[0];
      ASSERT_EQ(read.type, polvex::FT_TEXT);
      ASSERT_TRUE(read.Extras().text);
      const TPointD at = read.parts[0].points[0];
      EXPECT_NEAR(at.x, anchor.x, within);
      EXPECT_NEAR(at.y, anchor.y, within);
      EXPECT_NEAR(read.Extras().text->height, c.height, within);
      EXPECT_EQ(read.Extras().text->lines, c.lines);
      // Open appends the layer it reads, so the last index is the one just read back.
      from = view_->LayerCount() - 1;
    }
    // Closes every layer, so each case starts in an empty view.
    view_->CloseAll();
  }
}

// Types 6, 8 and 9, an arc of three points and the same box twice, are written and read back as
// one line and two regions.
TEST_F(TabWriting, ArcsRectanglesAndEllipsesBecomeLinesAndRegions) {
  const int32_t index = NewLayer("shapes");
  TLayer& layer = *view_->LayerAt(index);
  const TPointD arc[] = {{10, 10}, {20, 20}, {30, 10}};
  const TPointD box[] = {{40, 40}, {60, 40}, {60, 60}, {40, 60}};
  ASSERT_GE(polvex::CreateObjFromPoints(layer, arc, 3, 6, 0), 0);
  ASSERT_GE(polvex::CreateObjFromPoints(layer, box, 4, 8, 0), 0);
  ASSERT_GE(polvex::CreateObjFromPoints(layer, box, 4, 9, 0), 0);
  const std::string path = Out("shapes.tab");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  TLayer* back = Open(path);
  ASSERT_NE(back, nullptr);
  std::vector<int32_t> types;
  for (const auto& o : back->Content().objects) types.push_back(o->type);
  EXPECT_EQ(types, (std::vector<int32_t>{5, 7, 7}));
}

TEST_F(TabWriting, FieldsAreDeclaredByTheirRulesAndValuesCut) {
  const int32_t index = NewLayer("fields");
  TLayer& layer = *view_->LayerAt(index);
  const struct {
    const char* name;
    int32_t type, width, decimals;
  } fields[] = {{"C", 1, 300, 2}, {"I", 2, 9, 1}, {"S", 3, 5, 0}, {"D", 4, 8, 2},
                {"F", 5, 7, 3},   {"T", 6, 8, 0}, {"L", 7, 1, 0}};
  for (const auto& f : fields) polvex::AddField(layer, f.name, f.type, "", f.width, f.decimals);
  const TPointD pt{5, 5};
  const int32_t id = polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0);
  ASSERT_GE(id, 0);
  layer.GetObjById(id)->values = {std::string(300, 'x'), "12", "3", "1.5", "2.25", "20240131", "T"};
  const std::string path = Out("fields.tab");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  // Writing changes the layer's own field records. C keeps 300 and D keeps 8 and 2, while the
  // fields of types 2, 3, 5, 6 and 7 end with width and decimals 0.
  const std::vector<std::pair<int32_t, int32_t>> after = {{300, 0}, {0, 0}, {0, 0}, {8, 2},
                                                          {0, 0},   {0, 0}, {0, 0}};
  for (size_t j = 0; j < after.size(); ++j) {
    SCOPED_TRACE(j);
    EXPECT_EQ(layer.Content().fields[j].width, after[j].first);
    EXPECT_EQ(layer.Content().fields[j].decimals, after[j].second);
  }
  TLayer* back = Open(path);
  ASSERT_NE(back, nullptr);
  // The table caps a character field at 254, so the 300-character value comes back cut to 254.
  EXPECT_EQ(back->Content().fields[0].width, 254);
  ASSERT_EQ(back->Content().objects.size(), 1u);
  EXPECT_EQ(back->Content().objects[0]->values[0], std::string(254, 'x'));
  // The Decimal field of 8,2 writes 1.5 with its two decimals.
  EXPECT_EQ(back->Content().objects[0]->values[3], "1.50");
  EXPECT_EQ(back->Content().objects[0]->values[5], "20240131");
}

TEST_F(TabWriting, ValuesATableCannotHoldAreCountedWithWhatWasWrittenInstead) {
  const int32_t index = NewLayer("values");
  TLayer& layer = *view_->LayerAt(index);
  for (const auto& [name, type] : std::vector<std::pair<const char*, int32_t>>{{"I", 2}, {"S", 3}, {"D", 4}, {"T", 6}})
    polvex::AddField(layer, name, type, "", type == 4 ? 8 : 0, type == 4 ? 2 : 0);
  const struct {
    std::vector<std::string> values;  // I, S, D, T as the layer holds them
    std::vector<std::string> back;    // as they read back
  } rows[] = {
      {{"2147483647", "-32768", "1.5", "00010101"}, {"2147483647", "-32768", "1.50", "00010101"}},
      {{"5000000000", "12", "1e25", "20240229"}, {"0", "12", "0.00", "20240229"}},
      {{"-2147483649", "x", "2", "20241301"}, {"0", "0", "2.00", ""}},
      {{"-2147483648", "7", "y", "2024-1-1"}, {"-2147483648", "7", "0.00", ""}},
  };
  std::vector<std::vector<std::string>> values;
  for (const auto& row : rows) values.push_back(row.values);
  ASSERT_NO_FATAL_FAILURE(AddPoints(layer, values));
  const std::string path = Out("values.tab");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  // Numbers a table cannot hold are 0 in it (it has no empty number); dates,
  // empty.
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Значения, которые не удалось записать, оставлены "
                                                     "пустыми: T (2)\\nЗначения, которые не удалось записать, "
                                                     "записаны как 0: I (2), D (2), S (1)"});
  TLayer* back = Open(path);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Content().objects.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(back->Content().objects[i]->values, rows[i].back) << i;
}

// A value the table keeps otherwise than it stands is said: a Decimal past
// the sixteen decimals a table holds, a text longer than its field.
TEST_F(TabWriting, ValuesKeptRoundedOrCutAreCounted) {
  const int32_t index = NewLayer("kept");
  TLayer& layer = *view_->LayerAt(index);
  polvex::AddField(layer, "D", 4, "", 8, 2);
  polvex::AddField(layer, "C", 1, "", 3, 0);
  // Only 1e-18 is changed by the 8,2 Decimal, and only "abcdef" is longer than the 3-wide C, hence
  // one of each in the message.
  const std::vector<std::vector<std::string>> rows = {{"1.5", "abc"}, {"1e-18", "abcdef"}, {"2", "x"}};
  ASSERT_NO_FATAL_FAILURE(AddPoints(layer, rows));
  const std::string path = Out("kept.tab");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Значения, которые не удалось записать точно, округлены "
                                                     "до знаков поля: D (1)\\nТексты длиннее поля обрезаны по его "
                                                     "ширине: C (1)"});
  TLayer* back = Open(path);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Content().objects.size(), rows.size());
  EXPECT_EQ(back->Content().objects[1]->values.at(1), "abc");
  // Compared as numbers, because the written form carries the field's decimals; 1e-18 comes back
  // as zero.
  EXPECT_EQ(std::stod(back->Content().objects[1]->values.at(0)), 0);
  EXPECT_EQ(std::stod(back->Content().objects[0]->values.at(0)), 1.5);
}

// Id 9999 names no pen, brush or symbol in the registries. The write puts the defaults in their
// place: a black pen of width 1, an opaque white brush, and symbol 48 of size 12 in black.
TEST_F(TabWriting, UnknownStyleIdsWriteTheDefaults) {
  const int32_t index = NewLayer("defaults");
  TLayer& layer = *view_->LayerAt(index);
  const TPointD ring[] = {{0, 0}, {10, 0}, {10, 10}, {0, 0}};
  const TPointD pt{5, 5};
  // Type 7 from a closed ring, whose first point equals its last, gives a region; type 1 gives a
  // point.
  TFeatureM* area = layer.GetObjById(polvex::CreateObjFromPoints(layer, ring, 4, 7, 0));
  TFeatureM* point = layer.GetObjById(polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0));
  ASSERT_TRUE(area && point);
  area->pen = area->brush = 9999;
  point->pen = point->symb = 9999;
  const std::string path = Out("defaults.tab");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  TLayer* back = Open(path);
  ASSERT_NE(back, nullptr);
  const polvex::TIdPen* pen = FindPen(*back, back->Content().objects[0]->pen);
  const polvex::TIdBrush* brush = FindBrush(*back, back->Content().objects[0]->brush);
  const polvex::TIdSymb* symbol = FindSymb(*back, back->Content().objects[1]->symb);
  ASSERT_TRUE(pen && brush && symbol);
  EXPECT_EQ(pen->width, 1);
  EXPECT_EQ(pen->color, 0u);
  EXPECT_EQ(brush->foreColor, 0xFFFFFFu);
  EXPECT_EQ(brush->backColor, 0xFFFFFFu);
  EXPECT_EQ(brush->transparent, 0);
  EXPECT_EQ(symbol->number, 48);
  EXPECT_EQ(symbol->size, 12);
  EXPECT_EQ(symbol->color, 0u);
}

// The "held" layer is created with kind 3 zone 7, and SetProj then converts its points to kind 4
// zone 37. Writing must not change the points held in the layer, and the file read back must give
// the coordinates the line was created with, to within 1e-6.
TEST_F(TabWriting, CoordinatesComeBackAndTheLayerKeepsItsOwn) {
  // One point, and a layer held in UTM whose file is Gauss-Krueger.
  const int32_t one = NewLayer("one");
  const TPointD pt{1234.5678, 9876.54321};
  ASSERT_GE(polvex::CreateObjFromPoints(*view_->LayerAt(one), &pt, 1, 1, 0), 0);
  const int32_t held = NewLayer("held", 3, 7);
  TLayer& layer = *view_->LayerAt(held);
  const TPointD line[] = {{7400000.25, 6000000.5}, {7400300.75, 6000200.125}};
  ASSERT_GE(polvex::CreateObjFromPoints(layer, line, 2, 5, 0), 0);
  ASSERT_EQ(polvex::SetProj(layer, polvex::MakeProjInfoOfKind(4, 37, 7, nullptr, true)), 1);
  const std::vector<TPointD> held_before(layer.Content().objects[0]->parts[0].points);
  // Without this, the equality after the write would prove nothing, because SetProj would not have
  // moved the points.
  ASSERT_NE(held_before[0].x, line[0].x);

  ASSERT_EQ(polvex::WriteLayerToFile(*view_, held, Out("held.tab").c_str()), 1);
  const polvex::TVertexArray& held_after = layer.Content().objects[0]->parts[0].points;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(held_after[i].x, held_before[i].x);
    EXPECT_EQ(held_after[i].y, held_before[i].y);
  }
  TLayer* back = Open(Out("held.tab"));
  ASSERT_NE(back, nullptr);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(back->Content().objects[0]->parts[0].points[i].x, line[i].x, 1e-6);
    EXPECT_NEAR(back->Content().objects[0]->parts[0].points[i].y, line[i].y, 1e-6);
  }

  // The plain layer is checked on its own: one point with fractional coordinates comes back to
  // within 1e-6.
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, one, Out("one.tab").c_str()), 1);
  back = Open(Out("one.tab"));
  ASSERT_NE(back, nullptr);
  EXPECT_NEAR(back->Content().objects[0]->parts[0].points[0].x, pt.x, 1e-6);
  EXPECT_NEAR(back->Content().objects[0]->parts[0].points[0].y, pt.y, 1e-6);
}

// Label offsets are written only when labelOffsetsChanged is set. The table then gains an
// XLabelPos field, and the offsets come back as 2.5 and -1. Otherwise no such field is made and
// the offsets read back as 0.
TEST_F(TabWriting, DraggedLabelOffsetsAreWrittenIntoTheirFieldsFirst) {
  for (const int32_t dragged : {0, 1}) {
    SCOPED_TRACE(dragged);
    const int32_t index = NewLayer("labels");
    TLayer& layer = *view_->LayerAt(index);
    const TPointD pt{5, 5};
    TFeatureM* object = layer.GetObjById(polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0));
    ASSERT_NE(object, nullptr);
    object->EditExtras().labelDx = 2.5;
    object->EditExtras().labelDy = -1;
    layer.Param().labelOffsetsChanged = dragged;
    const std::string path = Out(dragged ? "dragged.tab" : "kept.tab");
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
    TLayer* back = Open(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(polvex::FindField(*back, "XLabelPos") >= 0, dragged == 1);
    EXPECT_EQ(back->Content().objects[0]->Extras().labelDx, dragged ? 2.5 : 0);
    EXPECT_EQ(back->Content().objects[0]->Extras().labelDy, dragged ? -1 : 0);
  }
}

// The layer's name is a full path in dir_, so GeometryStoreName puts the store file beside it. The
// store is written as eight zero bytes, the part's record and its two vertices.
TEST_F(TabWriting, GeometryHeldCopyOnWriteIsWrittenWithItsEditsAndKeepsThem) {
  const std::string name = Out("roads.tab");
  const int32_t index = NewLayer(name.c_str());
  TLayer& layer = *view_->LayerAt(index);
  const TPointD line[] = {{0, 0}, {1, 0}};
  ASSERT_GE(polvex::CreateObjFromPoints(layer, line, 2, 5, 0), 0);
  // The store: its header, the part's record and its two vertices.
  polvex::TPartM stored;
  stored.points = {{100, 200}, {110, 200}};
  stored.box = GetPartRect(stored);
  const auto record = polvex::PartImage(stored);
  std::ofstream store(polvex::GeometryStoreName(name), std::ios::binary);
  store.write("\0\0\0\0\0\0\0\0", 8);
  store.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  store.write(reinterpret_cast<const char*>(stored.points.data()), 2 * sizeof(TPointD));
  store.close();
  // WriteCopy maps the store, so the object's points become (100,200) and (110,200) in place of
  // (0,0) and (1,0); mapped being 1 shows this. The expected (110,200) below comes from the store.
  polvex::WriteCopy(layer, 1);
  ASSERT_EQ(layer.Content().geometryStore.mapped, 1);
  layer.Content().objects[0]->parts[0].points[0] = {105, 205};  // an edit kept in the process only

  // The write must take the edited point (105,205) held in the process. Afterwards the store must
  // still be mapped, with the edit still in place.
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, Out("written.tab").c_str()), 1);
  const polvex::TVertexArray edited{{105, 205}, {110, 200}};
  EXPECT_EQ(layer.Content().geometryStore.mapped, 1);
  EXPECT_EQ(layer.Content().objects[0]->parts[0].points, edited);
  TLayer* back = Open(Out("written.tab"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Content().objects[0]->parts[0].points, edited);
}

// A folder that does not exist makes the write give 0 with the save message. With no library to be
// found, .tab, .mif and a name without an extension all fail the same way.
TEST_F(TabWriting, FailuresAreReportedAndGiveZero) {
  const int32_t index = NewLayer("bad");
  TLayer& layer = *view_->LayerAt(index);
  const TPointD pt{5, 5};
  ASSERT_GE(polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0), 0);
  // Drops the messages left by earlier steps, so only the write's own message is compared.
  TakeMessages();
  EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, "/nonexistent-folder/x.tab"), 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Не могу сохранить файл. Возможно файл с таким именем "
                                                     "существует и кем-то открыт."});

  QTemporaryDir noLibraries;
  ScopedEnv libraryPath("PV_LIBRARY_PATH", noLibraries.path().toUtf8().constData());
  auto fresh = polvex::TMapView::CreateOnWidget(&host_, nullptr, false);
  ASSERT_GE(polvex::CreateLay(*fresh, "t", {0, 0, 10, 10}, 2, 0, 7, {}), 0);
  for (const char* name : {"a.tab", "b.mif", "c"}) {
    EXPECT_EQ(polvex::WriteLayerToFile(*fresh, 0, Out(name).c_str()), 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Не найден файл mitab_cdecl.dll"});
  }
}

}  // namespace
