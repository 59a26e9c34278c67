/*
 * Checks that TWFS turns an XML schema into a layer's fields and a GML feature collection into
 * that layer's objects, and that ParseCoordinates reads coordinate tuples. Both readers work
 * through one TWFS on the fixture's empty layer. ReadSchema adds the fields and returns the
 * feature type's name, which ReadFeatures then takes to pick out members, so each object's values
 * line up with those fields. String helpers build a collection from members, a member from a type
 * and a body, and a polygon boundary from a ring.
 */
#include "kernel/layerfiles/wfs_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/layerfiles/wfs_coordinates.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel_model/layer_fixture.h"

namespace polvex {
namespace {

// The Geometry element is in the sequence but yields no field: the test below expects five fields,
// ID, LEN, NAME, NOTE and WHEN, in schema order.
const char kSchema[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:fdo="f" xmlns:gml="g">
  <xs:element name="roads" type="fdo:roadsType" substitutionGroup="gml:_Feature"/>
  <xs:complexType name="roadsType">
    <xs:complexContent>
      <xs:extension base="gml:AbstractFeatureType">
        <xs:sequence>
          <xs:element name="ID"><xs:simpleType><xs:restriction base="fdo:int32"/></xs:simpleType></xs:element>
          <xs:element name="Geometry" type="gml:AbstractGeometryType"/>
          <xs:element name="LEN"><xs:simpleType><xs:restriction base="xs:double"/></xs:simpleType></xs:element>
          <xs:element name="NAME">
            <xs:simpleType>
              <xs:restriction base="xs:string"><xs:maxLength value="40"/></xs:restriction>
            </xs:simpleType>
          </xs:element>
          <xs:element name="NOTE"><xs:simpleType><xs:restriction base="xs:string"/></xs:simpleType></xs:element>
          <xs:element name="WHEN"><xs:simpleType><xs:restriction base="xs:date"/></xs:simpleType></xs:element>
        </xs:sequence>
      </xs:extension>
    </xs:complexContent>
  </xs:complexType>
</xs:schema>
)";

// Wraps the body in an element named after the type inside gml:featureMember, with a newline after
// it, so members can be concatenated.
std::string Member(const std::string& type, const std::string& body) {
  return "<gml:featureMember><" + type + ">" + body + "</" + type + "></gml:featureMember>\n";
}

std::string Collection(const std::string& members) {
  return "<?xml version=\"1.0\"?>\n<wfs:FeatureCollection xmlns:wfs=\"w\">\n" + members + "</wfs:FeatureCollection>";
}

// The kind is the boundary element, outerBoundaryIs or innerBoundaryIs, around one LinearRing.
std::string Ring(const char* kind, const char* coordinates) {
  return std::string("<gml:") + kind + "><gml:LinearRing><gml:coordinates>" + coordinates +
         "</gml:coordinates></gml:LinearRing></gml:" + kind + ">";
}

// One outer square with two inner rings lying inside it, read as three parts with hole flags 0, 1,
// 1.
const std::string kPolygon = "<Geometry><gml:Polygon>" + Ring("outerBoundaryIs", "0,0 10,0 10,10 0,10 0,0") +
                             Ring("innerBoundaryIs", "1,1 2,1 2,2 1,1") + Ring("innerBoundaryIs", "5,5 6,5 6,6 5,5") +
                             "</gml:Polygon></Geometry>";

class WfsReader : public ::testing::Test {
 protected:
  int32_t counter = 0;
  // The counter is declared first so that it already exists when this initializer passes it, since
  // members are initialized in declaration order.
  std::unique_ptr<TLayer> layer = testing::NewEmptyLayer(counter);
  // Pointers into the layer's object list, in list order; they stay valid only while the layer
  // keeps those objects.
  std::vector<const TFeatureM*> Objects() const {
    std::vector<const TFeatureM*> out;
    for (const auto& object : layer->GetObjList()) out.push_back(object.get());
    return out;
  }
};

TEST_F(WfsReader, SchemaElementsBecomeFieldsInOrder) {
  TWFS wfs(true);
  EXPECT_EQ(wfs.ReadSchema(*layer, kSchema), "roads");
  const struct {
    const char* name;
    int32_t type, width;
  } expected[] = {{"ID", 2, 0}, {"LEN", 5, 0}, {"NAME", 1, 40}, {"NOTE", 1, 0}, {"WHEN", 0, 0}};
  ASSERT_EQ(GetFieldCount(*layer), 5);
  for (int32_t i = 0; i < 5; ++i) {
    int32_t type = -1, width = -1, decimals = -1;
    GetDBTypeInfo(*layer, i, type, width, decimals);
    EXPECT_EQ(std::string(GetFieldNameByIndex(*layer, i)), expected[i].name);
    EXPECT_EQ(type, expected[i].type) << i;
    EXPECT_EQ(width, expected[i].width) << i;
    EXPECT_EQ(decimals, 0) << i;
  }
}

TEST_F(WfsReader, FeaturesBecomeObjectsWithValues) {
  TWFS wfs(true);
  const std::string type = wfs.ReadSchema(*layer, kSchema);
  // The first member has an EXTRA element unknown to the schema. The second holds two LineStrings,
  // one with three numbers per tuple and one with newlines and tabs, and its LEN comes after the
  // geometry. The fourth member is of another type.
  const std::string data = Collection(
      Member("roads", "<ID>7</ID><NAME>Дорога</NAME><EXTRA>x</EXTRA>" + kPolygon) +
      Member("roads", "<Geometry><gml:LineString><gml:coordinates>1,2,3 4,5,6</gml:coordinates></gml:LineString>"
                      "<gml:LineString><gml:coordinates>\n  7,8\n\t9,10  \n</gml:coordinates></gml:LineString>"
                      "</Geometry><LEN>2.5</LEN>") +
      Member("roads", "<Geometry><gml:Point><gml:coordinates>3.5,4.25</gml:coordinates></gml:Point></Geometry>") +
      Member("rivers", "<Geometry><gml:Point><gml:coordinates>9,9</gml:coordinates></gml:Point></Geometry>") +
      Member("roads", "<Geometry><gml:Point><gml:coordinates>8,8</gml:coordinates></gml:Point></Geometry>"));
  // The call returns 1 even though reading stops at the rivers member, leaving the fifth member
  // unread.
  EXPECT_EQ(wfs.ReadFeatures(*layer, data.c_str(), type, 0), 1);
  const std::vector<const TFeatureM*> objects = Objects();
  ASSERT_EQ(objects.size(), 3u);  // the river ends the reading

  const TFeatureM& region = *objects[0];
  EXPECT_EQ(region.type, FT_REGION);
  ASSERT_EQ(region.partCount(), 3);
  EXPECT_EQ(region.parts[0].hole, 0);
  EXPECT_EQ(region.parts[1].hole, 1);
  EXPECT_EQ(region.parts[2].hole, 1);
  // There is one value per field even when a property is absent; EXTRA adds none.
  ASSERT_EQ(region.values.size(), 5u);
  EXPECT_EQ(region.values[0], "7");
  EXPECT_EQ(region.values[2], "\xC4\xEE\xF0\xEE\xE3\xE0");
  // NOTE does not appear in the member, so its value is empty.
  EXPECT_EQ(region.values[3], "");

  const TFeatureM& line = *objects[1];
  EXPECT_EQ(line.type, FT_POLYLINE);
  ASSERT_EQ(line.partCount(), 2);
  ASSERT_EQ(line.parts[0].count(), 2);
  // The third number of each tuple is dropped: the second point is (4, 5).
  EXPECT_EQ(line.parts[0].points[1].x, 4);
  EXPECT_EQ(line.parts[0].points[1].y, 5);
  ASSERT_EQ(line.parts[1].count(), 2);
  EXPECT_EQ(line.parts[1].points[1].y, 10);
  EXPECT_EQ(line.values[1], "2.5");  // a property after the geometry

  EXPECT_EQ(objects[2]->type, FT_SYMBOL);
  EXPECT_EQ(objects[2]->parts[0].points[0].y, 4.25);
}

TEST_F(WfsReader, RingModeByContainment) {
  TWFS wfs(true);
  // An inner ring marked outer still becomes a hole when it lies inside.
  const std::string polygon = "<Geometry><gml:Polygon>" + Ring("outerBoundaryIs", "0,0 10,0 10,10 0,10 0,0") +
                              Ring("outerBoundaryIs", "1,1 2,1 2,2 1,1") + Ring("innerBoundaryIs", "20,20 21,20 21,21 20,20") +
                              "</gml:Polygon></Geometry>";
  const std::string data = Collection(Member("roads", polygon));
  // Reads with an empty type name and a last argument of 1, on a layer into which no schema was
  // read.
  EXPECT_EQ(wfs.ReadFeatures(*layer, data.c_str(), "", 1), 1);
  ASSERT_EQ(Objects().size(), 1u);
  const TFeatureM& region = *Objects()[0];
  ASSERT_EQ(region.partCount(), 3);
  EXPECT_EQ(region.parts[1].hole, 1);
  EXPECT_EQ(region.parts[2].hole, 0);
}

// A tuple is kept only with two or three comma-separated numbers, and only x and y are kept. In
// the fourth case, the lone 1, the 2,x pair, the four numbers 5,6,7,8 and the bare comma are all
// dropped, leaving (3, 4). A trailing comma loses the whole tuple.
TEST(WfsCoordinates, Tuples) {
  const struct {
    const char* text;
    std::vector<TPointD> points;
  } cases[] = {
      {"1,2 3,4", {{1, 2}, {3, 4}}},
      {"1,2,3 4,5,6", {{1, 2}, {4, 5}}},
      {"  1.5,-2e3\r\n\t 3,4  ", {{1.5, -2000}, {3, 4}}},
      {"1 2,x 3,4 5,6,7,8 ,", {{3, 4}}},
      {"", {}},
      {"1,2,", {}},
  };
  for (const auto& c : cases) {
    const std::vector<TPointD> points = ParseCoordinates(c.text);
    ASSERT_EQ(points.size(), c.points.size()) << c.text;
    for (size_t i = 0; i < points.size(); ++i) {
      EXPECT_EQ(points[i].x, c.points[i].x) << c.text;
      EXPECT_EQ(points[i].y, c.points[i].y) << c.text;
    }
  }
}

}  // namespace
}  // namespace polvex
