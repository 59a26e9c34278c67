// Values of .dbf fields as GDAL writes them, read into layers, written back
// as .shp and .TAB and read again by GDAL: numbers of every width the fields
// can hold, integers, dates and logicals as what they are, records of null
// shapes, text of tables that declare no code page, and layers with nothing
// a shapefile can hold.
#include "kernel/layerfiles/dbf_written_fields.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/gdal_rows.h"
#include "kernel_view/written_layers_fixture.h"

#include <QFile>

#include <map>

namespace {

using pv_test::Comparable;
using pv_test::ExpectSameValues;
using pv_test::GdalRow;
using pv_test::ReadWithGdal;

// The writer's message when values are left empty; tests append the field name and how many
// values, as in BIG (1).
const std::string kUnwritten = "Error | Значения, которые не удалось записать, оставлены пустыми: ";

std::string ValuesFixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/dbf_values/" + name; }

// The letter a logical value is written as, from the text GDAL reads.
std::string LogicalLetter(const std::string& text) {
  // GDAL reads the stored letter, while the writer turns Y and N into T and F and an empty value
  // into ?; at() throws on any other text, which fails the test.
  static const std::map<std::string, std::string> letters = {{"T", "T"}, {"F", "F"}, {"Y", "T"},
                                                             {"N", "F"}, {"?", "?"}, {"", "?"}};
  return letters.at(text);
}

class DbfValues : public WrittenLayers {
 protected:
  // The types of the fields of a file as the kernel opens it, by name.
  std::map<std::string, int32_t> KernelFieldTypes(const std::string& path) {
    // Opening adds the file as a new layer to the view; if it fails the map comes back empty and
    // the comparison that uses it fails too.
    std::map<std::string, int32_t> types;
    const polvex::TLayer* layer = Open(path);
    EXPECT_NE(layer, nullptr) << path;
    if (layer)
      for (const auto& f : layer->Content().fields) types[f.name] = f.type;
    return types;
  }
};

TEST_F(DbfValues, EveryValueAndFieldTypeComesBackThroughShapefileAndTable) {
  const struct {
    const char* fixture;
    // The kernel's field types of the written shapefile.
    std::map<std::string, int32_t> shpTypes;
    // GDAL's field types of both written files.
    std::map<std::string, OGRFieldType> gdalTypes;
  } cases[] = {
      {"values.shp",
       {{"AREA", 4}, {"WHOLE", 4}, {"COUNT", 2}, {"DAY", 6}, {"FLAG", 7}},
       {{"AREA", OFTReal}, {"WHOLE", OFTReal}, {"COUNT", OFTInteger}, {"DAY", OFTDate}}},
      {"floats.tab", {{"FLT", 4}, {"NUM", 2}, {"NAME", 1}}, {{"FLT", OFTReal}, {"NUM", OFTInteger}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    std::vector<GdalRow> source = ReadWithGdal(ValuesFixture(c.fixture));
    ASSERT_GE(source.size(), 5u);
    // The source rows are brought to the letters the writer produces so that they compare directly
    // with the copies.
    for (GdalRow& row : source)
      if (row.text.count("FLAG")) row.text["FLAG"] = LogicalLetter(row.text["FLAG"]);
    ASSERT_NE(Open(ValuesFixture(c.fixture)), nullptr);
    // Open appends the layer, so it is the last one.
    const int32_t index = view_->LayerCount() - 1;
    for (const char* extension : {".shp", ".tab"}) {
      SCOPED_TRACE(extension);
      const std::string path = Out(std::string(c.fixture) + "_copy" + extension);
      EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 1);
      // No message means no value was left empty.
      EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
      const std::vector<GdalRow> copy = ReadWithGdal(path);
      ExpectSameValues(source, copy);
      // The GDAL types are taken from the first row of each copy.
      for (const auto& [name, type] : c.gdalTypes) EXPECT_EQ(copy.at(0).type.at(name), type) << name;
      if (std::string(extension) == ".shp") {
        EXPECT_EQ(KernelFieldTypes(path), c.shpTypes);
      }
    }
  }
}

TEST_F(DbfValues, ShapefileReadsDatesAndLogicalsAsSuch) {
  const polvex::TLayer* layer = Open(ValuesFixture("values.shp"));
  ASSERT_NE(layer, nullptr);
  const auto& objects = layer->Content().objects;
  ASSERT_EQ(objects.size(), 6u);
  // Dates read as eight digits, year first, and an empty one as empty text; logicals keep the
  // letter stored, Y and N included, and only writing changes them.
  const std::vector<std::string> days = {"20240131", "", "19991231", "20000229", "19700101", "20241231"};
  const std::vector<std::string> flags = {"T", "F", "Y", "N", "?", ""};
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i]->values.at(3), days[i]) << i;
    EXPECT_EQ(objects[i]->values.at(4), flags[i]) << i;
  }
}

TEST_F(DbfValues, AnIntegerPartWiderThanTwentyDigitsIsTheOneValueLeftEmpty) {
  ASSERT_NE(Open(ValuesFixture("huge.tab")), nullptr);
  const int32_t index = view_->LayerCount() - 1;
  const struct {
    const char* file;
    std::vector<std::string> messages;
    std::string big;
  } cases[] = {
      {"huge.shp", {kUnwritten + "BIG (1)"}, ""},
      {"huge.tab", {}, "123456789012345678901"},  // a table's Float holds it
  };
  // The shapefile leaves the one 21-digit value empty and says so with BIG (1); the table keeps
  // it, and 1.5 in the first record comes through both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, Out(c.file).c_str()), 1);
    EXPECT_EQ(TakeMessages(), c.messages);
    const std::vector<GdalRow> rows = ReadWithGdal(Out(c.file));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Comparable(rows[0].text.at("BIG"), OFTReal), Comparable("1.5", OFTReal));
    EXPECT_EQ(Comparable(rows[1].text.at("BIG"), OFTReal), Comparable(c.big, OFTReal));
  }
}

TEST_F(DbfValues, LogicalValuesAreWrittenAsTheirLettersAndOthersCounted) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"T", "T"}, {"t", "T"}, {"Y", "T"}, {"y", "T"}, {"1", "T"}, {"F", "F"}, {"f", "F"}, {"N", "F"},
      {"n", "F"}, {"0", "F"}, {"?", "?"}, {"", "?"},  {" T ", "T"}, {"maybe", "?"}, {"Д", "?"},
  };
  std::vector<std::vector<std::string>> values;
  // Values go in as cp1251, the encoding the layer holds its text in.
  for (const auto& c : cases) values.push_back({platform::Utf8ToCp1251(c.first)});
  const int32_t index = PointLayer("flags", {{"OK", 7, 0, 0}}, values);
  for (const char* file : {"flags.shp", "flags.tab"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, Out(file).c_str()), 1);
    // Of the fifteen values only maybe and Д are no logical, so two are counted in the message and
    // written as ?; surrounding spaces, as in " T ", are dropped.
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{kUnwritten + "OK (2)"});
    const std::vector<GdalRow> rows = ReadWithGdal(Out(file));
    ASSERT_EQ(rows.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(rows[i].text.at("OK"), cases[i].second) << cases[i].first;
  }
}

TEST_F(DbfValues, IntegerFieldsTakeAWidthThatReadsBackAsIntegers) {
  const struct {
    int32_t declared;
    std::vector<std::string> values;
    int width;
  } cases[] = {
      {0, {"1", "-12345678"}, 9},  // a table's integer: what its values need
      {0, {"7"}, 1},
      {0, {"1234567890"}, 11},  // ten characters and more: read back as numbers anyway
      {0, {"-2147483648"}, 11},
      {5, {"12"}, 5},        // a declared width that holds the values stays
      {5, {"1234567"}, 7},   // one that does not grows to what they need
      {4, {"x", ""}, 4},     // no integers to measure
  };
  // With no declared width the width is the longest value's length, 9 for -12345678, but a
  // 10-character value gets 11; a declared width stays when it holds the values, grows when not, 5
  // to 7 for 1234567, and stays 4 when nothing is an integer.
  for (const auto& c : cases) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& v : c.values) rows.push_back({v});
    const int32_t index = PointLayer("n", {{"N", 2, c.declared, 0}}, rows);
    const polvex::DbfField field = polvex::DbfFieldOf(*view_->LayerAt(index), 0);
    EXPECT_EQ(field.kind, FTInteger);
    EXPECT_EQ(field.width, c.width) << c.values[0];
  }
}

TEST_F(DbfValues, NullShapesKeepTheirRecords) {
  const std::vector<GdalRow> source = ReadWithGdal(ValuesFixture("null_shape.shp"));
  ASSERT_EQ(source.size(), 3u);
  polvex::TLayer* layer = Open(ValuesFixture("null_shape.shp"));
  ASSERT_NE(layer, nullptr);
  const auto& objects = layer->Content().objects;
  ASSERT_EQ(objects.size(), 3u);
  // The middle record is a null shape: no parts, but its values are kept.
  EXPECT_EQ(objects[1]->type, polvex::FT_NONE);
  EXPECT_EQ(objects[1]->partCount(), 0);
  EXPECT_EQ(objects[1]->values, (polvex::TFieldValueList{"second", "2"}));
  EXPECT_EQ(objects[2]->values.at(0), "third");
  // The record lies nowhere: the extent is that of the two points.
  polvex::TRectD points = objects[0]->box;
  polvex::WidenRectD(points, objects[2]->box);
  EXPECT_EQ(layer->Bounds().extent.xmin, points.xmin);
  EXPECT_EQ(layer->Bounds().extent.ymax, points.ymax);
  const int32_t index = view_->LayerCount() - 1;
  for (const char* file : {"null.shp", "null.tab"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, Out(file).c_str()), 1);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    const std::vector<GdalRow> copy = ReadWithGdal(Out(file));
    ExpectSameValues(source, copy);
    ASSERT_EQ(copy.size(), 3u);
    // Both written files keep the middle record, without a geometry.
    EXPECT_FALSE(copy[1].geometry);
    EXPECT_TRUE(copy[2].geometry);
  }
}

TEST_F(DbfValues, TextOfATableThatDeclaresNoCodePage) {
  const struct {
    const char* fixture;
    std::vector<std::string> names;  // as the layer holds them, in UTF-8 here
  } cases[] = {
      {"undeclared_utf8.dbf", {"Москва", "Caf? Z?rich", "plain"}},
      {"undeclared_1251.dbf", {"Москва", "Ёлка на площади", "plain"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const polvex::TLayer* layer = Open(ValuesFixture(c.fixture));
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->Content().objects.size(), c.names.size());
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(layer->Content().objects[i]->values.at(0), platform::Utf8ToCp1251(c.names[i]));
  }
}

TEST_F(DbfValues, ALayerWithoutShapesIsNotWrittenAsAShapefileAndSaysWhy) {
  ASSERT_NE(Open(ValuesFixture("undeclared_1251.dbf")), nullptr);
  const int32_t table = view_->LayerCount() - 1;
  const int32_t empty = PointLayer("empty", {{"NAME", 1, 10, 0}}, {});
  // A layer opened from a .dbf alone and a point layer with no objects are both refused: the call
  // returns 0, names the path in its message and leaves no file.
  for (const int32_t index : {table, empty}) {
    SCOPED_TRACE(index);
    const std::string path = Out("none" + std::to_string(index) + ".shp");
    EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, path.c_str()), 0);
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Error | В слое нет объектов, которые можно записать в SHP: " + path});
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
  }
}

}  // namespace
