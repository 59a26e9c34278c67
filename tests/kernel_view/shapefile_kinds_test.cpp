// Shapefiles and dBASE tables as other programs write them, read as GDAL reads
// them and written back so that GDAL reads the same: records marked deleted,
// MultiPoint shapes, shapes of Z and M types, a shape the library cannot read,
// null numbers, and a layer without fields.
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/gdal_rows.h"
#include "kernel_view/written_layers_fixture.h"

#include <shapefil.h>

#include <map>
#include <string>
#include <vector>

namespace {

using pv_test::GdalRow;
using pv_test::ReadWithGdal;
using polvex::TPointD;

// Path of a fixture under FIXTURES_DIR/shapefile_kinds.
std::string KindFixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/shapefile_kinds/" + name; }

// Every vertex of each feature's geometry as GDAL reads it, parts and members
// in order; no vertices for a feature without geometry.
std::vector<std::vector<TPointD>> GdalVertices(const std::string& path) {
  // The drivers must be registered before GDALOpenEx can recognise the file.
  GDALAllRegister();
  std::vector<std::vector<TPointD>> features;
  GDALDatasetH ds = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  // If the file does not open, the test is marked failed and an empty list is returned.
  EXPECT_NE(ds, nullptr) << path;
  if (!ds) return features;
  // A lambda cannot name itself, so it is passed itself as self. Collections and polygons recurse
  // into their members and rings, and only leaf geometries add vertices.
  const auto collect = [](auto& self, OGRGeometryH g, std::vector<TPointD>& out) -> void {
    if (OGR_G_GetGeometryCount(g) > 0) {
      for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) self(self, OGR_G_GetGeometryRef(g, i), out);
      return;
    }
    for (int i = 0; i < OGR_G_GetPointCount(g); ++i) out.push_back({OGR_G_GetX(g, i), OGR_G_GetY(g, i)});
  };
  OGRLayerH layer = GDALDatasetGetLayer(ds, 0);
  OGR_L_ResetReading(layer);
  // GDAL hands each feature to the caller, so it is destroyed once its vertices are copied.
  while (OGRFeatureH f = OGR_L_GetNextFeature(layer)) {
    std::vector<TPointD> points;
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) collect(collect, g, points);
    // A feature without geometry still gets an entry, so the indices match the layer's objects.
    features.push_back(std::move(points));
    OGR_F_Destroy(f);
  }
  GDALClose(ds);
  return features;
}

// Helpers that compare an opened layer with what GDAL reads from the same file; Open, Out,
// PointLayer and TakeMessages come from WrittenLayers.
class ShapefileKinds : public WrittenLayers {
 protected:
  // The layer's values as GDAL rows would hold them, by the layer's field names.
  static void ExpectValuesAsGdal(const polvex::TLayer& layer, const std::vector<GdalRow>& rows) {
    const auto& objects = layer.Content().objects;
    // An ASSERT inside a void helper only leaves the helper, which is why the callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(objects.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE("feature " + std::to_string(i));
      for (size_t j = 0; j < layer.Content().fields.size(); ++j) {
        const std::string& name = layer.Content().fields[j].name;
        // Every field of the layer must appear exactly once in the GDAL row before the at() calls
        // below can find it.
        ASSERT_EQ(rows[i].text.count(name), 1u) << name;
        // Both sides pass through pv_test::Comparable with the field's GDAL type, so the layer's
        // text and GDAL's text are compared in the same form, not as raw strings.
        EXPECT_EQ(pv_test::Comparable(objects[i]->values.at(j), rows[i].type.at(name)),
                  pv_test::Comparable(rows[i].text.at(name), rows[i].type.at(name)))
            << name;
      }
    }
  }

  // Joins the points of all parts in order, the same flattening GdalVertices makes, so the two
  // lists compare point by point.
  static std::vector<TPointD> ObjectVertices(const polvex::TFeatureM& object) {
    std::vector<TPointD> points;
    for (const auto& part : object.parts) points.insert(points.end(), part.points.begin(), part.points.end());
    return points;
  }

  static void ExpectSamePoints(const std::vector<TPointD>& actual, const std::vector<TPointD>& expected) {
    // The sizes are asserted first so that the loop's indexing stays within both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      EXPECT_DOUBLE_EQ(actual[k].x, expected[k].x) << k;
      EXPECT_DOUBLE_EQ(actual[k].y, expected[k].y) << k;
    }
  }

  // Index of the view's last layer.
  int32_t LastIndex() const { return view_->LayerCount() - 1; }
};

TEST_F(ShapefileKinds, DeletedRecordsAreSkippedAndNeverWrittenBack) {
  const struct {
    const char* fixture;
    std::vector<std::string> names;  // of the live records
  } cases[] = {
      {"deleted.shp", {"one", "three", "four", "six"}},
      {"deleted_table.dbf", {"two", "four"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    // GDAL's reading is the reference: it leaves out the records marked deleted, giving counts of
    // 4 and 2.
    const std::vector<GdalRow> rows = ReadWithGdal(KindFixture(c.fixture));
    ASSERT_EQ(rows.size(), c.names.size());
    const polvex::TLayer* layer = Open(KindFixture(c.fixture));
    ASSERT_NE(layer, nullptr);
    ASSERT_NO_FATAL_FAILURE(ExpectValuesAsGdal(*layer, rows));
    // Field 0 holds the names, so the live records come back in file order with none of the
    // deleted ones among them.
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(layer->Content().objects[i]->values.at(0), c.names[i]);
    // No message is expected, because deleted records are not reported as damage.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  }
  // The shapes of the live records stay with them, and only they are written.
  const polvex::TLayer& shapes = *view_->LayerAt(0);
  // Layer 0 is deleted.shp, the first opened in the loop; object 1 is record "three", whose shape
  // starts at (3, 3), so each shape stays with its own record.
  ExpectSamePoints({shapes.Content().objects[1]->parts.at(0).points.at(0)}, {{3, 3}});
  const std::string copy = Out("live.shp");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, 0, copy.c_str()), 1);
  const std::vector<GdalRow> written = ReadWithGdal(copy);
  pv_test::ExpectSameValues(ReadWithGdal(KindFixture("deleted.shp")), written);
  // The written table is read with shapelib directly because GDAL skips the deleted flags: it must
  // hold 4 records, none of them flagged.
  DBFHandle dbf = DBFOpen(Out("live.dbf").c_str(), "rb");
  ASSERT_NE(dbf, nullptr);
  EXPECT_EQ(DBFGetRecordCount(dbf), 4);
  for (int i = 0; i < DBFGetRecordCount(dbf); ++i) EXPECT_FALSE(DBFIsRecordDeleted(dbf, i)) << i;
  DBFClose(dbf);
}

TEST_F(ShapefileKinds, MultiPointShapesReadAsGdalReadsThemAndComeBack) {
  const std::string source = KindFixture("multipoint.shp");
  // GDAL's vertices of the three MultiPoint features are the reference for both the reading and
  // the copy.
  const std::vector<std::vector<TPointD>> gdal = GdalVertices(source);
  ASSERT_EQ(gdal.size(), 3u);
  const polvex::TLayer* layer = Open(source);
  ASSERT_NE(layer, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectValuesAsGdal(*layer, ReadWithGdal(source)));
  for (size_t i = 0; i < gdal.size(); ++i) {
    SCOPED_TRACE(i);
    const polvex::TFeatureM& object = *layer->Content().objects[i];
    EXPECT_EQ(object.type, polvex::FT_MULTIPOINT);
    ExpectSamePoints(ObjectVertices(object), gdal[i]);
  }
  // The box of the points, widening the layer's extent.
  const polvex::TRectD box = layer->Content().objects[2]->box;
  // The third object's box is the bounds of its points: x from -4 to 8 and y from -9 to 7.
  EXPECT_EQ((std::vector<double>{box.xmin, box.ymin, box.xmax, box.ymax}), (std::vector<double>{-4, -9, 8, 7}));
  // The layer's extent reaches at least that far, and beyond the box to at least x 10.
  EXPECT_LE(layer->Bounds().extent.xmin, -4);
  EXPECT_GE(layer->Bounds().extent.xmax, 10);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});

  // Written by the kernel, read back by GDAL and by the kernel.
  const std::string copy = Out("multi.shp");
  // Written by the kernel and read back both by GDAL and by the kernel, the points must equal
  // GDAL's reading of the source.
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, LastIndex(), copy.c_str()), 1);
  const std::vector<std::vector<TPointD>> written = GdalVertices(copy);
  ASSERT_EQ(written.size(), gdal.size());
  for (size_t i = 0; i < gdal.size(); ++i) ExpectSamePoints(written[i], gdal[i]);
  const polvex::TLayer* back = Open(copy);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Content().objects.size(), gdal.size());
  for (size_t i = 0; i < gdal.size(); ++i) ExpectSamePoints(ObjectVertices(*back->Content().objects[i]), gdal[i]);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(ShapefileKinds, ZAndMShapesAreLeftOutWithOneMessagePerFile) {
  const struct {
    const char* fixture;
    const char* counted;
  } cases[] = {
      {"pointz.shp", "PointZ (2)"},
      {"polylinem.shp", "PolyLineM (3)"},
      {"polygonz.shp", "PolygonZ (1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = KindFixture(c.fixture);
    // These types are not read at all: the layer opens empty, and one message names the type with
    // the count of shapes left out, as in PointZ (2), followed by the path.
    const polvex::TLayer* layer = Open(path);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->Content().objects.empty());
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Error | Не прочитаны фигуры типа " + std::string(c.counted) + ": " + path});
  }
}

TEST_F(ShapefileKinds, AShapeTheLibraryCannotReadKeepsItsRecordAndTheReadingGoesOn) {
  const std::string path = KindFixture("empty_part.shp");
  const std::vector<GdalRow> rows = ReadWithGdal(path);
  ASSERT_EQ(rows.size(), 3u);
  const polvex::TLayer* layer = Open(path);
  ASSERT_NE(layer, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectValuesAsGdal(*layer, rows));
  const auto& objects = layer->Content().objects;
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    // Where GDAL finds a geometry the object is a region of three parts; the record whose shape
    // cannot be read still becomes an object, of type FT_NONE with no parts.
    EXPECT_EQ(objects[i]->type, rows[i].geometry ? polvex::FT_REGION : polvex::FT_NONE);
    EXPECT_EQ(objects[i]->partCount(), rows[i].geometry ? 3 : 0);
  }
  // rows[1], the second record, is the one without geometry, and the message numbers records from
  // 1, hence "2"; objects[2] shows that reading went on past it.
  EXPECT_FALSE(rows[1].geometry);
  EXPECT_EQ(objects[2]->parts.at(0).points.at(0).x, 40);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Файл повреждён: " + path + ", записи без геометрии: 2"});
}

TEST_F(ShapefileKinds, NullNumbersReadEmptyAndAreWrittenAsNulls) {
  const std::string source = KindFixture("null_numbers.shp");
  const std::vector<GdalRow> rows = ReadWithGdal(source);
  const polvex::TLayer* layer = Open(source);
  ASSERT_NE(layer, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectValuesAsGdal(*layer, rows));
  // The rows "stars" and "blanks" read empty in both number fields, while "zero" reads "0", so a
  // zero stays distinct from a null.
  const std::vector<polvex::TFieldValueList> values = {
      {"set", "7", "2.5"}, {"stars", "", ""}, {"blanks", "", ""}, {"zero", "0", "0"}};
  ASSERT_EQ(layer->Content().objects.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(layer->Content().objects[i]->values, values[i]) << i;

  const struct {
    const char* file;
    std::vector<std::string> messages;
    std::string nullAs;  // what GDAL reads for a null number of the copy
  } copies[] = {
      {"nulls.shp", {}, ""},
      {"nulls.tab", {"Error | Пустые числа записаны как 0: N (2), R (2)"}, "0"},
  };
  // The shapefile copy keeps the nulls without a message; the .tab copy writes them as 0 and
  // reports two for each field.
  for (const auto& c : copies) {
    SCOPED_TRACE(c.file);
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, LastIndex(), Out(c.file).c_str()), 1);
    EXPECT_EQ(TakeMessages(), c.messages);
    const std::vector<GdalRow> copy = ReadWithGdal(Out(c.file));
    ASSERT_EQ(copy.size(), values.size());
    // Rows 1 and 2 held the nulls, and both number fields are compared as reals against nullAs.
    for (const size_t i : {1u, 2u})
      for (const char* field : {"N", "R"})
        EXPECT_EQ(pv_test::Comparable(copy[i].text.at(field), OFTReal), pv_test::Comparable(c.nullAs, OFTReal))
            << i << field;
    // A real zero must stay "0" in either copy, not turn into a null.
    EXPECT_EQ(copy[3].text.at("N"), "0");
  }
}

TEST_F(ShapefileKinds, ALayerWithoutFieldsGetsARecordForEveryShape) {
  // Three points with no field values; the written table still gets a record for each, with an ID
  // field holding the object ids.
  const int32_t index = PointLayer("bare", {}, {{}, {}, {}});
  const std::string path = Out("bare.shp");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  const std::vector<GdalRow> rows = ReadWithGdal(path);
  ASSERT_EQ(rows.size(), 3u);
  std::vector<std::string> ids;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_TRUE(rows[i].geometry) << i;
    // The point of row i lies at x = i, so the rows also keep the order of the objects.
    EXPECT_EQ(rows[i].x, static_cast<double>(i));
    ids.push_back(rows[i].text.at("ID"));
  }
  std::vector<std::string> objectIds;
  for (const auto& object : view_->LayerAt(index)->Content().objects) objectIds.push_back(std::to_string(object->id));
  EXPECT_EQ(ids, objectIds);
}

TEST_F(ShapefileKinds, ValuesWrittenOtherwiseThanTheyStandAreCountedWithWhatWasWritten) {
  const struct {
    polvex::field_DB_struct field;
    std::string value;    // the second of three values; the others are written as they stand
    std::string message;  // after "Error | "
    std::string written;  // as GDAL reads it
  } cases[] = {
      {{"F", 5, 0, 0}, "1e-19", "Значения, которые не удалось записать точно, округлены до знаков поля: F (1)", "0"},
      {{"F", 5, 0, 0}, "1e25", "Значения, которые не удалось записать, оставлены пустыми: F (1)", ""},
      {{"C", 1, 3, 0}, "abcdef", "Тексты длиннее поля обрезаны по его ширине: C (1)", "abc"},
      {{"D", 6, 8, 0}, "31.01.2024", "Значения, которые не удалось записать, оставлены пустыми: D (1)", ""},
  };
  // For each field type used in the cases, the first and third values, which are written as they
  // stand.
  const std::map<int32_t, std::vector<std::string>> others = {
      {5, {"1.5", "0.25"}}, {1, {"a", "xyz"}}, {6, {"20240131", "00010101"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::vector<std::string>& kept = others.at(c.field.type);
    // Only the second record is odd, so each message counts one value for its field, "(1)".
    const int32_t index = PointLayer("odd", {c.field}, {{kept[0]}, {c.value}, {kept[1]}});
    // Each case overwrites the same odd.shp.
    const std::string path = Out("odd.shp");
    ASSERT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | " + c.message});
    const std::vector<GdalRow> rows = ReadWithGdal(path);
    ASSERT_EQ(rows.size(), 3u);
    const OGRFieldType type = rows[1].type.at(c.field.name);
    // For example, "abcdef" in the 3-wide field C reads back as "abc", 1e-19 becomes "0", and 1e25
    // and the dotted date come back empty.
    EXPECT_EQ(pv_test::Comparable(rows[1].text.at(c.field.name), type), pv_test::Comparable(c.written, type));
    // The first record shows that the kept values were written unchanged beside the odd one.
    EXPECT_EQ(pv_test::Comparable(rows[0].text.at(c.field.name), type), pv_test::Comparable(kept[0], type));
  }
}

TEST_F(ShapefileKinds, DatesOfEarlyYearsReadAndComeBackAsGdalReadsThem) {
  const std::string source = KindFixture("dates.shp");
  const std::vector<GdalRow> rows = ReadWithGdal(source);
  const polvex::TLayer* layer = Open(source);
  ASSERT_NE(layer, nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectValuesAsGdal(*layer, rows));
  // Years 1 and 999 read as full eight-digit days with leading zeros, and the empty date stays
  // empty.
  const std::vector<std::string> days = {"00010101", "09991231", "20240131", ""};
  ASSERT_EQ(layer->Content().objects.size(), days.size());
  for (size_t i = 0; i < days.size(); ++i) EXPECT_EQ(layer->Content().objects[i]->values.at(0), days[i]) << i;
  const std::string copy = Out("dates.shp");
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, LastIndex(), copy.c_str()), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  // The copy must read in GDAL exactly as the source did, the early years included.
  pv_test::ExpectSameValues(rows, ReadWithGdal(copy));
}

}  // namespace
