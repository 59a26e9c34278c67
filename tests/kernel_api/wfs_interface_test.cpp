// Layers read from the answers of a Web Feature Service through the library.
#include "polvex.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "support/message_log.h"

namespace {

// The schema declares the feature type roads, names Shape as its geometry through
// fdo:geometryName, and gives a string property NAME.
const char kSchema[] =
    "<xs:schema><xs:element name=\"roads\"/>"
    "<xs:complexType name=\"roadsType\" fdo:geometryName=\"Shape\"><xs:sequence>"
    "<xs:element name=\"Shape\"/>"
    "<xs:element name=\"NAME\"><xs:simpleType><xs:restriction base=\"xs:string\"/></xs:simpleType></xs:element>"
    "</xs:sequence></xs:complexType></xs:schema>";

// Two features in document order: a line named A and a point named B.
const char kData[] =
    "<wfs:FeatureCollection><gml:featureMember><roads><NAME>A</NAME><Shape><gml:LineString>"
    "<gml:coordinates>0,0 1,1</gml:coordinates></gml:LineString></Shape></roads></gml:featureMember>"
    "<gml:featureMember><roads><NAME>B</NAME><Shape><gml:Point><gml:coordinates>5,5</gml:coordinates>"
    "</gml:Point></Shape></roads></gml:featureMember></wfs:FeatureCollection>";

// Without a schema the geometry is the property holding a geometry element.
const char kMoreData[] =
    "<wfs:FeatureCollection><gml:featureMember><roads><NAME>C</NAME><Geom><gml:Point>"
    "<gml:coordinates>7,7</gml:coordinates></gml:Point></Geom></roads></gml:featureMember></wfs:FeatureCollection>";

class WfsInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    ASSERT_NE(view, nullptr);
  }
  void TearDown() override { MapFree(view); }
  std::string Value(int32_t index, int32_t id) {
    // Starts empty, so a call that writes nothing yields an empty string.
    char value[64] = "";
    GetValueFieldObjectByName(view, index, id, "NAME", value);
    return value;
  }
  PvMapView* view = nullptr;
};

TEST_F(WfsInterface, LayersFromMemoryAndFromFiles) {
  // The returned value is a layer id, not an index; GetLayIndexById converts it before the
  // per-index calls below.
  const int32_t fromMemory = ReadWFSLayFromMemory(view, kSchema, kData, 0);
  ASSERT_GE(fromMemory, 0);
  const int32_t index = GetLayIndexById(view, fromMemory);
  EXPECT_EQ(std::string(GetLayName(view, index)), "Wfs.tab");
  ASSERT_EQ(GetAmountAllObjects(view, index), 2);

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const auto& [name, text] : {std::pair{"schema.xsd", kSchema}, std::pair{"roads.xml", kData}}) {
    QFile file(folder.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  const std::string schema = folder.filePath("schema.xsd").toStdString();
  const std::string data = folder.filePath("roads.xml").toStdString();
  const int32_t fromFiles = ReadWFSLay(view, schema.c_str(), data.c_str(), 0);
  ASSERT_GE(fromFiles, 0);
  const int32_t fileIndex = GetLayIndexById(view, fromFiles);
  // A layer read from files is named after the data file, while one read from memory is named
  // Wfs.tab.
  EXPECT_EQ(std::string(GetLayName(view, fileIndex)), "roads.tab");
  int32_t ids[2] = {};
  ASSERT_EQ(GetAmountAllObjects(view, fileIndex), 2);
  GetAllObjects(view, fileIndex, ids);
  // Objects keep the order of the feature members: the line, type 32, comes first and the point,
  // type 2, second.
  EXPECT_EQ(GetTypeObj(view, fileIndex, ids[0]), 32);
  EXPECT_EQ(GetTypeObj(view, fileIndex, ids[1]), 2);
  EXPECT_EQ(Value(fileIndex, ids[1]), "B");

  const std::string missing = folder.filePath("none.xml").toStdString();
  // The log returns only the lines written after it was constructed.
  const pv_test::MessageLog log;
  EXPECT_EQ(AddWFSObjs(view, fileIndex, missing.c_str(), 0), -1);
  EXPECT_EQ(log.NewLines(), (std::vector<std::string>{"Error | Ошибка открытия файла " + missing,
                                                       "Error | Error on open FileData"}));
}

TEST_F(WfsInterface, AddingFeatures) {
  const int32_t id = ReadWFSLayFromMemory(view, kSchema, kData, 0);
  const int32_t index = GetLayIndexById(view, id);
  // One past the last layer and -1 are both refused; a valid index returns the layer's id rather
  // than its index.
  EXPECT_EQ(AddWFSObjsFromMemory(view, index + 1, kMoreData, 0), -1);
  EXPECT_EQ(AddWFSObjsFromMemory(view, -1, kMoreData, 0), -1);
  EXPECT_EQ(AddWFSObjsFromMemory(view, index, kMoreData, 0), id);
  ASSERT_EQ(GetAmountAllObjects(view, index), 3);
  int32_t ids[3] = {};
  GetAllObjects(view, index, ids);
  // The appended feature comes third; its point comes from Geom even though the schema names
  // Shape.
  EXPECT_EQ(Value(index, ids[2]), "C");
  TPointD point{};
  ASSERT_EQ(GetVertexObj(view, index, ids[2], 0, &point), 1);
  EXPECT_EQ(point.x, 7);
}

TEST_F(WfsInterface, MissingFeatureMembersFailAndTheLayerStays) {
  const pv_test::MessageLog log;
  // A collection without feature members fails and logs the path that was not found.
  EXPECT_EQ(ReadWFSLayFromMemory(view, kSchema, "<wfs:FeatureCollection/>", 0), -1);
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{"//gml:featureMember | XMLPath is not found"});
  const int32_t index = 0;
  // The failed read still leaves a layer at index 0 named Wfs.tab with one field.
  EXPECT_EQ(std::string(GetLayName(view, index)), "Wfs.tab");
  EXPECT_EQ(Get_DB_Field_CountExt(view, index), 1);
  // A null schema is refused.
  EXPECT_EQ(ReadWFSLayFromMemory(view, nullptr, kData, 0), -1);
}

}  // namespace
