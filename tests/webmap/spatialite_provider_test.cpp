// Spatial tables of a SpatiaLite database loaded into a kernel layer: fields
// from the first row, geometries through WKB (transformed when asked), names
// checked against the database and every outside value bound.
#include "webmap/spatialite/spatial_data_provider.h"
#include "webmap/layer/map_layer.h"
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using pv::TMapLayer;
using pv::TSpatialDataProvider;
using pv::TSpatiaLiteDatabase;
using pv::TSpatiaLiteTable;

// One field of the layer as the kernel reports it: name, type code and width. The defaulted ==
// lets a whole vector of them be checked in one EXPECT_EQ.
struct FieldInfo {
  std::string name;
  int32_t type, width;
  bool operator==(const FieldInfo&) const = default;
};

// gtest finds this overload by argument-dependent lookup in the same namespace. When a field
// comparison fails, it prints each field as name:type/width instead of raw bytes.
void PrintTo(const FieldInfo& f, std::ostream* os) { *os << f.name << ':' << f.type << '/' << f.width; }

// Each test gets a new temporary directory holding the SpatiaLite file, a map view, and one layer
// to load into. The view and layer are made and released in SetUp and TearDown.
class SpatiaLiteProvider : public ::testing::Test {
 protected:
  // The rows are fixed so the tests can count on them. In districts, the first row has a NULL NOTE
  // and a multipolygon of a ring with a hole plus a second polygon. empty_one has no rows. broken
  // has a NULL geometry in its middle row.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath("districts.sqlite").toStdString();
    {
      // The database is written inside its own block, so db goes out of scope before any provider
      // in a test opens the same file. Only here is a missing file created on purpose.
      TSpatiaLiteDatabase db(file, pv::TSQLiteOpen::CreateIfMissing);
      for (const char* sql : {
               "select InitSpatialMetadata(1)",
               "create table districts (PKUID integer primary key, NAME text, POP INTEGER, AREA REAL,"
               " CODE boolean, NOTE text)",
               "select AddGeometryColumn('districts', 'geom', 3857, 'MULTIPOLYGON', 'XY')",
               "insert into districts (NAME, POP, AREA, CODE, NOTE, geom) values ('Север', 1200, 2.5, 7, null,"
               " MultiPolygonFromText('MULTIPOLYGON(((0 0, 111319.49 0, 111319.49 111325.14, 0 0),"
               " (10 10, 20 10, 20 20, 10 10)), ((200000 0, 300000 0, 300000 100000, 200000 0)))', 3857))",
               "insert into districts (NAME, POP, AREA, CODE, NOTE, geom) values ('Юг', 30, 1, 8, 'x',"
               " MultiPolygonFromText('MULTIPOLYGON(((0 0, 0 -10, -10 -10, 0 0)))', 3857))",
               "create table empty_one (PKUID integer primary key, NAME text)",
               "select AddGeometryColumn('empty_one', 'Geometry', 4326, 'POINT', 'XY')",
               "create table broken (PKUID integer primary key, NAME text)",
               "select AddGeometryColumn('broken', 'Geometry', 4326, 'POINT', 'XY')",
               "insert into broken (NAME, Geometry) values ('a', MakePoint(1, 2, 4326))",
               "insert into broken (NAME, Geometry) values ('b', null)",
               "insert into broken (NAME, Geometry) values ('c', MakePoint(3, 4, 4326))",
               // Two names that a LIKE pattern "Dist_A" would both match.
               "create table Dist_A (PKUID integer primary key, NAME text)",
               "select AddGeometryColumn('Dist_A', 'shape', 4326, 'POINT', 'XY')",
               "insert into Dist_A (NAME, shape) values ('a', MakePoint(5, 6, 4326))",
               "create table DistXA (PKUID integer primary key, NAME text)",
               "select AddGeometryColumn('DistXA', 'other_shape', 4326, 'POINT', 'XY')",
           })
        db.RunSQL(sql);
    }
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    layer = std::make_unique<TMapLayer>(view, false, std::string(), "rayons");
    // Every helper below reads through layer->Index(), so a non-negative index is required before
    // any test runs.
    ASSERT_GE(layer->Index(), 0);
  }
  // The layer is reset first, while the view it was made on still exists, and only then is the
  // view freed.
  void TearDown() override {
    layer.reset();
    MapFree(view);
  }

  // Asks the kernel for every field index below the count and skips any index whose
  // Get_DBTypeInfoExt returns false. The result keeps the kernel's order for comparison with an
  // expected list.
  std::vector<FieldInfo> Fields() {
    std::vector<FieldInfo> fields;
    for (int32_t f = 0; f < Get_DB_Field_CountExt(view, layer->Index()); ++f) {
      PvFieldSpec spec{};
      if (Get_DBTypeInfoExt(view, layer->Index(), f, &spec)) fields.push_back({spec.name, spec.type, spec.width});
    }
    return fields;
  }
  // Sizes the vector to the object count first and only then lets GetAllObjects fill it. With no
  // objects, the pointer of an empty vector is never passed on.
  std::vector<int32_t> Ids() {
    std::vector<int32_t> ids(static_cast<size_t>(GetAmountAllObjects(view, layer->Index())));
    if (!ids.empty()) GetAllObjects(view, layer->Index(), ids.data());
    return ids;
  }
  // Reads a field as text into a zeroed buffer and passes the buffer's size. If nothing is
  // written, the result is an empty string.
  std::string Value(int32_t id, const char* field) {
    char buffer[300] = {};
    GetValueFieldObjectByNameRestrict(view, layer->Index(), id, field, sizeof buffer, buffer);
    return buffer;
  }

  // Removes its directory, and the database in it, when the fixture is destroyed.
  QTemporaryDir dir;
  std::string file;
  // Freed with MapFree in TearDown, after the layer.
  PvMapView* view = nullptr;
  std::unique_ptr<TMapLayer> layer;
};

TEST_F(SpatiaLiteProvider, LoadsFieldsValuesAndTransformedGeometry) {
  TSpatialDataProvider provider(file);
  // A provider made from a path alone opens nothing until the first LoadTable.
  EXPECT_FALSE(provider.IsOpen());
  ASSERT_TRUE(provider.LoadTable("districts", *layer, false, 4326));
  // NOTE (NULL in the first row) gets no field; CODE, declared "boolean" in lower case, is text.
  EXPECT_EQ(Fields(), (std::vector<FieldInfo>{{"NAME", 1, 256}, {"POP", 2, 0}, {"AREA", 5, 0}, {"CODE", 1, 256}}));
  const std::vector<int32_t> ids = Ids();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(Value(ids[0], "NAME"), "\xD1\xE5\xE2\xE5\xF0");  // Windows-1251
  EXPECT_EQ(Value(ids[0], "POP"), "1200");
  // CODE stores the integer 7 but was made a text field, so its value comes back as the text 7.
  EXPECT_EQ(Value(ids[0], "CODE"), "7");
  const int32_t index = layer->Index();
  // Three parts: the outer ring and the hole of the first polygon, then the single ring of the
  // second polygon.
  EXPECT_EQ(GetNumPartsObj(view, index, ids[0]), 3);
  TPointD ring[4];
  int32_t hole = -1;
  // Part 0 is the outer ring and is reported with hole 0. Each ring in the WKT has four vertices,
  // closing point included, which fits the four-point array.
  ASSERT_TRUE(GetVertexObjAdv(view, index, ids[0], 0, ring, &hole));
  EXPECT_EQ(hole, 0);
  EXPECT_NEAR(ring[1].x, 1.0, 1e-6);
  // The latitude conversion is not exact at this scale, hence a looser tolerance than for x.
  EXPECT_NEAR(ring[2].y, 1.0, 1e-3);
  ASSERT_TRUE(GetVertexObjAdv(view, index, ids[0], 1, ring, &hole));
  // Part 1 is the inner ring (10 10, 20 10, 20 20) of the first polygon, so it is flagged as a
  // hole.
  EXPECT_EQ(hole, 1);
}

// The database opened in the background is handed to the provider. IsOpen stays false until
// LoadTable takes that database over.
TEST_F(SpatiaLiteProvider, ADatabaseOpenedBeforehandIsTakenWhenTheProviderOpens) {
  TSpatialDataProvider provider(file, pv::OpenSpatiaLiteInBackground(file));
  EXPECT_FALSE(provider.IsOpen());
  ASSERT_TRUE(provider.LoadTable("districts", *layer, false, 0));
  EXPECT_TRUE(provider.IsOpen());
  EXPECT_EQ(Ids().size(), 2u);
  EXPECT_EQ(Value(Ids()[0], "NAME"), "\xD1\xE5\xE2\xE5\xF0");

  // What opening threw comes out where the provider opens; a missing file stays missing.
  const std::string missing = dir.filePath("missing.sqlite").toStdString();
  TSpatialDataProvider failed(missing, pv::OpenSpatiaLiteInBackground(missing));
  TMapLayer target(view, false, std::string(), "target");
  EXPECT_THROW(failed.LoadTable("districts", target, false, 0), pv::EProgramError);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(missing)));
}

// Target SRID 0 leaves coordinates as stored, so the ring's second vertex keeps its Web Mercator
// x.
TEST_F(SpatiaLiteProvider, UntransformedAndEmptyTables) {
  TSpatialDataProvider provider(file);
  ASSERT_TRUE(provider.LoadTable("districts", *layer, false, 0));
  TPointD ring[4];
  ASSERT_TRUE(GetVertexObj(view, layer->Index(), Ids()[0], 0, ring));
  EXPECT_NEAR(ring[1].x, 111319.49, 1e-6);

  TMapLayer empty(view, false, std::string(), "empty");
  // The empty table loads successfully but adds neither objects nor fields, since fields come from
  // a first row that does not exist.
  EXPECT_TRUE(provider.LoadTable("empty_one", empty, true, 0));
  EXPECT_EQ(GetAmountAllObjects(view, empty.Index()), 0);
  EXPECT_EQ(Get_DB_Field_CountExt(view, empty.Index()), 0);
}

// In broken, the row before the NULL geometry stays loaded. The row after it is never reached, so
// exactly one object named a remains.
TEST_F(SpatiaLiteProvider, RowWithoutGeometryStopsAfterTheRowsBefore) {
  TSpatialDataProvider provider(file);
  EXPECT_THROW(provider.LoadTable("broken", *layer, true, 0), pv::EProgramError);
  ASSERT_EQ(Ids().size(), 1u);
  EXPECT_EQ(Value(Ids()[0], "NAME"), "a");
}

// Table names are checked against the database. An absent name, a name carrying SQL, and a bare
// LIKE wildcard all throw.
TEST_F(SpatiaLiteProvider, NamesOutsideTheDatabaseAreRefused) {
  TSpatialDataProvider provider(file);
  for (const char* table : {"nowhere", "districts\" ; drop table broken; --", "%"})
    EXPECT_THROW(provider.LoadTable(table, *layer, false, 0), pv::EProgramError) << table;
  // A geometry column that the table lacks.
  EXPECT_THROW(provider.LoadTable("districts", *layer, true, 0), pv::EProgramError);
  // The SQL inside the refused name never ran, because broken still holds its three rows.
  TSpatiaLiteDatabase db(file);
  TSpatiaLiteTable still(db, "select count(*) from broken");
  EXPECT_EQ(still.ValueInt64(0), 3);
  // None of the refused loads left objects in the layer.
  EXPECT_EQ(GetAmountAllObjects(view, layer->Index()), 0);
  // An empty path is refused in the constructor, before any opening.
  EXPECT_THROW(TSpatialDataProvider(""), pv::EProgramError);
}

// Both Dist_A and DistXA would match the LIKE pattern Dist_A. Each spelling still loads Dist_A's
// own table with its one object.
TEST_F(SpatiaLiteProvider, TheRegisteredGeometryColumnIsFoundByTheWholeNameInAnyCase) {
  TSpatialDataProvider provider(file);
  for (const char* table : {"Dist_A", "DIST_A", "dist_a"}) {
    TMapLayer target(view, false, std::string(), table);
    EXPECT_TRUE(provider.LoadTable(table, target, false, 0)) << table;
    ASSERT_EQ(GetAmountAllObjects(view, target.Index()), 1) << table;
  }
}

// A provider given a missing path reports SQLite's error, naming the path and SQLite's reason, and
// leaves no file behind.
TEST_F(SpatiaLiteProvider, AMissingDatabaseIsReportedAndNotCreated) {
  const std::string missing = dir.filePath("missing.sqlite").toStdString();
  TSpatialDataProvider provider(missing);
  try {
    provider.LoadTable("districts", *layer, false, 0);
    ADD_FAILURE() << "a missing database was loaded";
  } catch (const pv::ESQLiteError& error) {
    EXPECT_EQ(std::string(error.what()), "Failed to open database \"" + missing + "\" : unable to open database file");
  }
  EXPECT_FALSE(provider.IsOpen());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));
}

// Float texts use the separator set by ScopedDecimalSeparator and have no digit groups. For
// example, 1234567.25 becomes 1234567,25 or 1234567.25, and 1e20 becomes 1E20 under either
// separator.
TEST_F(SpatiaLiteProvider, FloatTextsHaveTheProgramsSeparatorAndNoGrouping) {
  // The user's locale would group digits and use its own separator.
  const QLocale userLocale;
  // A locale with its own grouping and separator is made the default, so any text that followed it
  // would fail. The earlier default is restored at the end.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  struct Case {
    char separator;
    const char* expected[3];
  };
  const Case cases[] = {
      {',', {"1234567,25", "-0,5", "1E20"}},
      {'.', {"1234567.25", "-0.5", "1E20"}},
  };
  // The single row is read again for each case, and ValueText formats the stored double anew under
  // the separator then in force.
  TSpatiaLiteDatabase db(file);
  TSpatiaLiteTable t(db, "select 1234567.25, -0.5, 1e20");
  for (const Case& c : cases) {
    // The separator lasts only for this pass of the loop.
    platform::ScopedDecimalSeparator separator(c.separator);
    for (int32_t column = 0; column < 3; ++column)
      EXPECT_EQ(t.ValueText(column), c.expected[column]) << c.separator << ' ' << column;
  }
  QLocale::setDefault(userLocale);
}

// Column kinds follow the stored values. Reading text as an integer, or an integer as a blob,
// throws, but an integer read as a double converts.
TEST_F(SpatiaLiteProvider, TableKeepsKindsAndRefusesWrongReads) {
  TSpatiaLiteDatabase db(file);
  // The bound text 10 is compared with POP, and both rows pass. Ordered by POP, the row with 30
  // comes first and the row with 1200 second.
  TSpatiaLiteTable t(db, "select NAME, POP, AsBinary(geom), NOTE from districts where POP > ?1 order by POP",
                     {"10"});
  ASSERT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.ColumnName(0), "NAME");
  EXPECT_EQ(t.ValueKind(2), pv::kSLBlob);
  EXPECT_EQ(t.ValueKind(3), pv::kSLText);
  EXPECT_THROW(t.ValueInt64(0), pv::ESQLiteError);
  EXPECT_THROW(t.ValueBlob(1), pv::ESQLiteError);
  EXPECT_EQ(t.ValueDouble(1), 30.0);
  // The next row has a NULL NOTE, so its kind is null and ValueTextOrEmpty turns it into an empty
  // string.
  EXPECT_TRUE(t.NextRow());
  EXPECT_EQ(t.ValueKind(3), pv::kSLNull);
  EXPECT_EQ(t.ValueTextOrEmpty(3), "");
  EXPECT_TRUE(t.NextRow());
  EXPECT_FALSE(t.NextRow());
  // Once NextRow has returned false, reading any value throws.
  EXPECT_THROW(t.ValueKind(0), pv::ESQLiteError);
  // A query on a missing table throws in the constructor, not on the first read.
  EXPECT_THROW(TSpatiaLiteTable(db, "select * from nowhere"), pv::ESQLiteError);
}

}  // namespace
