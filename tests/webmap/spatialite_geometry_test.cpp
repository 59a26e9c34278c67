// Geometry blobs in SpatiaLite's format read without SpatiaLite: every kind
// SpatiaLite writes gives the very WKB that its AsBinary() gives, and a blob
// whose counts ask for more than its bytes hold (or whose marks, classes or
// dimensions are wrong) is refused, and so is the row holding it.
#include "webmap/spatialite/spatialite_geometry.h"
#include "webmap/spatialite/spatial_data_provider.h"
#include "webmap/layer/map_layer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace {

using pv::ReadSpatiaLiteGeometry;
using pv::TSpatiaLiteDatabase;
using pv::TSpatiaLiteTable;

std::string WithWord(std::string blob, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) blob.at(at + i) = static_cast<char>(value >> (8 * i) & 0xFF);  // little-endian
  return blob;
}

std::string WithByte(std::string blob, size_t at, unsigned char value) {
  blob.at(at) = static_cast<char>(value);
  return blob;
}

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

class SpatiaLiteGeometry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    file = dir.filePath("shapes.sqlite").toStdString();
    db = std::make_unique<TSpatiaLiteDatabase>(file, pv::TSQLiteOpen::CreateIfMissing);
  }
  std::string Blob(const std::string& expression) {
    TSpatiaLiteTable t(*db, "select " + expression);
    return t.ValueBlob(0);
  }
  std::string Geometry(const std::string& wkt) { return Blob("GeomFromText('" + wkt + "', 4326)"); }
  // What SpatiaLite itself makes of the blob.
  std::string AsBinary(const std::string& blob) {
    pv::TSQLiteStatement select(db->Connection(), "select AsBinary(?1)");
    select.BindBlob(1, std::as_bytes(std::span(blob.data(), blob.size())));
    std::string wkb;
    if (select.Step()) select.AppendColumnBlob(0, wkb);
    return wkb;
  }

  QTemporaryDir dir;
  std::string file;
  std::unique_ptr<TSpatiaLiteDatabase> db;
};

TEST_F(SpatiaLiteGeometry, EveryKindSpatiaLiteWritesGivesTheWkbOfAsBinary) {
  std::vector<std::string> blobs;
  for (const char* wkt : {
           "POINT(1 2)", "POINTZ(1 2 3)", "POINTM(1 2 3)", "POINTZM(1 2 3 4)", "LINESTRING(0 0, 1.1 1, 2 0, 3 3)",
           "LINESTRINGZM(0 0 0 0, 1.3 1 1 1, 2 2 2.7 9)", "POLYGON((0 0, 9 0, 9 9, 0 0), (1 1, 2 1, 2 2, 1 1))",
           "POLYGONM((0 0 1, 9 0 1, 9.2 9 1, 0 0 1))", "POLYGONZ((0 0 1, 9 0 1, 9 9 1.5, 0 0 1))",
           "MULTIPOINT(1 2, 3 4)", "MULTIPOINT(1 2)", "MULTILINESTRINGZ((0 0 0, 1 1 1), (2 2 2, 3.3 3 3, 4 4 4))",
           "MULTIPOLYGON(((0 0, 9 0, 9 9, 0 0)), ((20 0, 30 0, 30 9, 20 0), (21 1, 22 1, 22 2, 21 1)))",
           "MULTIPOLYGON(((0 0, 9 0, 9 9, 0 0)))", "GEOMETRYCOLLECTION(POINT(1 2))",
           // Members of mixed kinds come out as points, then lines, then polygons.
           "GEOMETRYCOLLECTION(POLYGON((0 0, 9 0, 9 9, 0 0)), LINESTRING(0 0, 1 1), POINT(1 2))",
       }) {
    blobs.push_back(Geometry(wkt));
    blobs.push_back(Blob(std::string("CompressGeometry(GeomFromText('") + wkt + "', 4326))"));
  }
  // A big-endian point, as SpatiaLite reads it (the class is 1, the SRID 4326).
  std::string bigEndian("\x00\x00\x00\x00\x10\xE6", 6);
  bigEndian += std::string(32, '\0') + "\x7C" + std::string("\x00\x00\x00\x01", 4);
  bigEndian += std::string("\x3F\xF0\x00\x00\x00\x00\x00\x00\x40\x00\x00\x00\x00\x00\x00\x00", 16) + "\xFE";
  blobs.push_back(bigEndian);
  db->RunSQL("select EnableTinyPoint()");
  blobs.push_back(Blob("MakePointZ(1, 2, 3, 4326)"));
  ASSERT_EQ(blobs.back().size(), 32u);

  for (const std::string& blob : blobs) {
    const std::optional<pv::TSpatiaLiteGeometry> read = ReadSpatiaLiteGeometry(blob);
    ASSERT_TRUE(read) << Hex(blob);
    EXPECT_EQ(read->srid, 4326) << Hex(blob);
    EXPECT_FALSE(read->wkb.empty()) << Hex(blob);
    EXPECT_EQ(Hex(read->wkb), Hex(AsBinary(blob))) << Hex(blob);
  }
}

TEST_F(SpatiaLiteGeometry, CountsBeyondTheBytesAndWrongMarksAreRefused) {
  const std::string point = Geometry("POINT(1 2)");
  const std::string line = Geometry("LINESTRING(0 0, 1 1)");
  const std::string polygon = Geometry("POLYGON((0 0, 9 0, 9 9, 0 0))");
  const std::string districts = Geometry("MULTIPOLYGON(((0 0, 9 0, 9 9, 0 0)))");
  const std::string compressed = Blob("CompressGeometry(GeomFromText('LINESTRING(0 0, 1 1, 2 0, 3 3)', 4326))");
  db->RunSQL("select EnableTinyPoint()");
  const std::string tiny = Blob("MakePoint(1, 2, 4326)");
  ASSERT_TRUE(ReadSpatiaLiteGeometry(tiny));
  // Offsets: 1 byte order, 38 box mark, 39 class, 43 the first count; in a
  // collection 47 the member's mark, 48 its class, 52 its ring count.
  const struct {
    const char* what;
    std::string blob;
  } cases[] = {
      {"ring count of 2^31 - 1", WithWord(polygon, 43, 0x7FFFFFFF)},
      {"one ring more than there is", WithWord(polygon, 43, 2)},
      {"2^28 points (their bytes overflow 32 bits)", WithWord(polygon, 47, 0x10000000)},
      {"a negative point count", WithWord(line, 43, 0xFFFFFFFF)},
      {"one point more than there is", WithWord(line, 43, 3)},
      {"bytes left over before the end mark", WithWord(line, 43, 1)},
      {"a compressed line one point longer", WithWord(compressed, 43, 5)},
      {"16 777 218 members", WithWord(districts, 43, 0x01000002)},
      {"a member without its mark", WithByte(districts, 47, 0x2D)},
      {"a collection inside a collection", WithWord(districts, 48, 6)},
      {"a member of no known class", WithWord(districts, 48, 99)},
      {"a Z member in a plain collection", WithWord(districts, 48, 1003)},
      {"a member ring count of 2^31 - 1", WithWord(districts, 52, 0x7FFFFFFF)},
      {"no known class", WithWord(point, 39, 8)},
      {"a compressed point", WithWord(point, 39, 1000001)},
      {"no known byte order", WithByte(point, 1, 2)},
      {"no box mark", WithByte(point, 38, 0)},
      {"no end mark", WithByte(point, point.size() - 1, 0)},
      {"cut short", point.substr(0, 44) + "\xFE"},
      {"a tiny point declaring four coordinates", WithByte(tiny, 6, 4)},
      {"nothing", std::string()},
  };
  for (const auto& c : cases) EXPECT_FALSE(ReadSpatiaLiteGeometry(c.blob)) << c.what;
}

TEST_F(SpatiaLiteGeometry, ADamagedRowIsReportedAndTheRowsBeforeItStay) {
  // Three rings declared, one there: SpatiaLite's reader would size the polygon by the three.
  const std::string damaged = WithWord(Geometry("POLYGON((0 0, 9 0, 9 9, 0 0))"), 43, 3);
  db->RunSQL("create table hostile (PKUID integer primary key, NAME text, Geometry blob)");
  db->RunSQL("insert into hostile (NAME, Geometry) values ('first', GeomFromText('POINT(1 2)', 4326))");
  pv::TSQLiteStatement insert(db->Connection(), "insert into hostile (NAME, Geometry) values ('damaged', ?1)");
  insert.BindBlob(1, std::as_bytes(std::span(damaged.data(), damaged.size()))).Run();
  db->RunSQL("insert into hostile (NAME, Geometry) values ('last', GeomFromText('POINT(3 4)', 4326))");

  PvMapView* view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
  {
    pv::TMapLayer layer(view, false, std::string(), "rayons");
    pv::TSpatialDataProvider provider(file);
    try {
      // The SRID the rows have: nothing to transform.
      provider.LoadTable("hostile", layer, true, 4326);
      ADD_FAILURE() << "the damaged row was loaded";
    } catch (const pv::EProgramError& error) {
      EXPECT_STREQ(error.what(), "A geometry of \"hostile\" is damaged");
    }
    ASSERT_EQ(GetAmountAllObjects(view, layer.Index()), 1);
    int32_t id = 0;
    GetAllObjects(view, layer.Index(), &id);
    char name[16] = {};
    GetValueFieldObjectByNameRestrict(view, layer.Index(), id, "NAME", sizeof name, name);
    EXPECT_STREQ(name, "first");
    TPointD where[1];
    ASSERT_TRUE(GetVertexObj(view, layer.Index(), id, 0, where));
    EXPECT_EQ(where[0].x, 1.0);
    EXPECT_EQ(where[0].y, 2.0);
  }
  MapFree(view);
}

}  // namespace
