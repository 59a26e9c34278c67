// MapInfo tables read into layers through the table library: projections from
// .TAB and .MIF, objects with parts, styles, texts and values, the field limit.
#include "kernel/layerfiles/tab_projection.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel_view/table_view_fixture.h"
#include "platform/scoped_env.h"

#include <QTemporaryDir>

namespace {

using polvex::TLayer;

// Adds nothing to TableView: view_, Open, Fixture and TakeMessages are the fixture's own, and each
// test starts from the view it sets up.
class TabReading : public TableView {};

// Each case holds the projection record expected from one fixture. A .tab and a .mif of the same
// table must give equal records, and plain.mif must still get a record, with every field zero.
TEST_F(TabReading, ProjectionsOfTheFixtureTables) {
  const struct {
    const char* file;
    int32_t type, ellipsoid, units, zone;
    double lon0, x0;
    std::vector<std::string> messages;
  } cases[] = {
      {"gk7.tab", 8, 3, 7, 7, 39, 7500000, {}},
      {"gk7.mif", 8, 3, 7, 7, 39, 7500000, {}},
      {"utm46.tab", 8, 28, 7, 46, 93, 500000, {}},
      {"utm46.mif", 8, 28, 7, 46, 93, 500000, {}},
      // Clarke 1866 is MapInfo's ellipsoid 7.
      {"clarke.tab", 8, 7, 7, 0, -87, 500000,
       {"Ошибка проекции | Поддерживаются только эллипсоиды Крассовского и WGS84"}},
      {"plain.mif", 0, 0, 0, 0, 0, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Each table alone in the view, so none is converted into another's projection.
    view_->CloseAll();
    TLayer* layer = Open(Fixture(c.file));
    ASSERT_NE(layer, nullptr);
    // Checked before the dereference below, because every case, plain.mif included, must leave the
    // layer a projection record.
    ASSERT_TRUE(layer->Source().srcProj);
    const polvex::TProjInfo& p = *layer->Source().srcProj;
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.ellipsoid, c.ellipsoid);
    EXPECT_EQ(p.unitCode, c.units);
    EXPECT_EQ(p.zone, c.zone);
    EXPECT_DOUBLE_EQ(p.lon0, c.lon0);
    EXPECT_DOUBLE_EQ(p.x0, c.x0);
    // Messages are taken in every case, so a message from one table cannot be blamed on the next.
    // For clarke.tab the refusal text is raised on opening, yet the layer is still made and keeps
    // the ellipsoid it read.
    EXPECT_EQ(TakeMessages(), c.messages);
  }
}

// InitProj overwrites the record that was read from gk7.tab (ellipsoid 3, x0 7500000, per the
// first test). With arguments 4, 37, 7 the record becomes type 8, ellipsoid 28, lon0 39 and x0
// 500000; only lon0 stays as it was.
TEST_F(TabReading, ProjectionChoiceGivesZonesAndGeographicRecords) {
  TLayer* layer = Open(Fixture("gk7.tab"));
  ASSERT_NE(layer, nullptr);
  polvex::InitProj(*layer, 4, 37, 7, nullptr);
  EXPECT_EQ(layer->Source().srcProj->type, 8);
  EXPECT_EQ(layer->Source().srcProj->ellipsoid, 28);
  EXPECT_DOUBLE_EQ(layer->Source().srcProj->lon0, 39);
  EXPECT_DOUBLE_EQ(layer->Source().srcProj->x0, 500000);
  // The same kind and number with 13 as the third argument no longer gives a type 8 record. It
  // gives type 1, and the ellipsoid stays 28.
  polvex::InitProj(*layer, 4, 37, 13, nullptr);
  EXPECT_EQ(layer->Source().srcProj->type, 1);
  EXPECT_EQ(layer->Source().srcProj->ellipsoid, 28);
  // Kind 5 sets both the unit code and the unit size; unit code 13 comes with a unit size of
  // 0.001.
  polvex::InitProj(*layer, 5, 0, 7, nullptr);
  EXPECT_EQ(layer->Source().srcProj->type, 1);
  EXPECT_EQ(layer->Source().srcProj->ellipsoid, 29);
  EXPECT_EQ(layer->Source().srcProj->unitCode, 13);
  EXPECT_DOUBLE_EQ(layer->Source().srcProj->unitSize, 0.001);
}

// The indexes into o below depend on gk7.tab keeping its objects in this order, eight objects over
// seven fields.
TEST_F(TabReading, ObjectsOfEveryKindWithStylesTextsAndValues) {
  TLayer* layer = Open(Fixture("gk7.tab"));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->Content().objects.size(), 8u);
  ASSERT_EQ(layer->Content().fields.size(), 7u);
  const auto& o = layer->Content().objects;
  std::vector<int32_t> types;
  for (const auto& object : o) types.push_back(object->type);
  // Arcs come back as polylines, rectangles and ellipses as regions.
  EXPECT_EQ(types, (std::vector<int32_t>{5, 7, 1, 2, 4, 5, 7, 7}));

  // Pens, brushes and symbols are held in the layer's registries and found by the id the object
  // carries; a failed lookup gives null.
  const polvex::TIdPen* pen = FindPen(*layer, o[0]->pen);
  ASSERT_NE(pen, nullptr);
  EXPECT_EQ(pen->width, 3);
  EXPECT_EQ(pen->pattern, 5u);
  EXPECT_EQ(pen->color, 0xFF0000u);

  // The second object is one region of two parts, and only the second part is flagged as a hole.
  ASSERT_EQ(o[1]->parts.size(), 2u);
  EXPECT_EQ(o[1]->parts[0].hole, 0);
  EXPECT_EQ(o[1]->parts[1].hole, 1);
  const polvex::TIdBrush* brush = FindBrush(*layer, o[1]->brush);
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->foreColor, 0x0000FFu);
  EXPECT_EQ(brush->backColor, 0x00FF00u);

  // The symbol-set name is held as single-byte text and converted to UTF-8 before the comparison.
  // The font name on the next object is plain ASCII, so it is compared as it stands.
  const polvex::TIdSymb* symbol = FindSymb(*layer, o[2]->symb);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(platform::Cp1251ToUtf8(symbol->name), "Символы MapInfo 3.0");
  EXPECT_EQ(symbol->number, 35);
  EXPECT_EQ(symbol->size, 12);
  const polvex::TIdSymb* font = FindSymb(*layer, o[3]->symb);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->name, "Arial");
  EXPECT_EQ(font->number, 65);
  EXPECT_EQ(font->size, 14);

  // The text record is optional on an object; it is present only for the text object, which here
  // is the fifth.
  ASSERT_TRUE(o[4]->Extras().text);
  EXPECT_EQ(o[4]->Extras().text->lines, (std::vector<std::string>{"A", "B"}));
  EXPECT_DOUBLE_EQ(o[4]->Extras().text->angle, 30);
  EXPECT_EQ(o[4]->Extras().text->justification, 1);

  // Values are held as the raw bytes read from the table, so this value is compared byte for byte.
  // The value for the field of type 6 comes back as eight digits.
  EXPECT_EQ(o[0]->values[0], "\xC4\xEE\xF0\xEE\xE3\xE0");
  EXPECT_EQ(o[1]->values[1], "-7");
  EXPECT_EQ(o[0]->values[5], "20240131");
  EXPECT_EQ(layer->Content().fields[0].type, 1);
  EXPECT_EQ(layer->Content().fields[0].width, 20);
  EXPECT_EQ(layer->Content().fields[3].type, 4);
  EXPECT_EQ(layer->Content().fields[3].decimals, 2);
  EXPECT_EQ(layer->Content().fields[5].type, 6);
  EXPECT_TRUE(TakeMessages().empty());
}

// The layer is still created, though it holds no objects, and exactly one message is left.
TEST_F(TabReading, MoreThan256FieldsAreRefusedWithoutObjects) {
  TLayer* layer = Open(Fixture("wide.tab"));
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->Content().objects.empty());
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Кол-во атрибутивных полей не должно превышать 256"});
}

// A view that has only created a layer has not yet loaded the table library; inserting a .tab must
// load it on demand.
TEST_F(TabReading, InsertedTableBindsTheLibraryItself) {
  ASSERT_EQ(polvex::CreateLay(*view_, "first", {0, 0, 10, 10}, 2, 0, 7, {}), 0);
  ASSERT_FALSE(view_->Libraries().MitabLoaded());
  ASSERT_TRUE(polvex::InsertLayer(*view_, Fixture("gk7.tab"), 0, true));
  EXPECT_EQ(view_->LayerAt(1)->Content().objects.size(), 8u);

  // PV_LIBRARY_PATH is pointed at an empty directory, so a view made now cannot find the library.
  // The insert then fails and adds no layer.
  QTemporaryDir noLibraries;
  ScopedEnv libraryPath("PV_LIBRARY_PATH", noLibraries.path().toUtf8().constData());
  auto fresh = polvex::TMapView::CreateOnWidget(&host_, nullptr, false);
  ASSERT_EQ(polvex::CreateLay(*fresh, "first", {0, 0, 10, 10}, 2, 0, 7, {}), 0);
  // Clears what creating the layer left, so that front() below is the library error.
  TakeMessages();
  EXPECT_FALSE(polvex::InsertLayer(*fresh, Fixture("gk7.tab"), 0, true));
  EXPECT_EQ(fresh->LayerCount(), 1);
  const std::vector<std::string> messages = TakeMessages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.front(), "Error | Не найден файл mitab_cdecl.dll");
}

}  // namespace
