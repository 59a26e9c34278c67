// Shapefiles and dBASE tables read into layers and layers written as shapefiles.
#include "kernel/layerfiles/shp_writer.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel/view/layers/shp_layer_opening.h"
#include "kernel/view/drawing/view_projection.h"
#include "kernel_view/table_view_fixture.h"
#include "platform/number_format.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>

#include <shapefil.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using polvex::TFeatureM;
using polvex::TLayer;
using polvex::TPointD;
using polvex::TRectD;

class ShpFiles : public TableView {
 protected:
  // LayerById turns a negative id, the value the opening and creating calls give on failure, into
  // nullptr. A failed open therefore reaches the assertions as a null layer, and the view is never
  // asked for the index of id -1.
  TLayer* LayerById(int32_t id) { return id < 0 ? nullptr : view_->LayerAt(view_->GetLayIndexById(id)); }
  // Out builds paths inside the fixture's temporary folder, so every file a test writes stays
  // there and is removed along with the folder.
  std::string Out(const char* name) const { return dir_.filePath(name).toStdString(); }
  QTemporaryDir dir_;
};

TEST_F(ShpFiles, OpeningByNameAndRectangle) {
  const std::string lines = Fixture("lines.shp");
  const TRectD none{0, 0, 0, 0};
  // The all-zero rectangle has xmin == xmax, so it does not clip, and every shape is read. The
  // call gives the layer's id, or -1.
  const int32_t first = polvex::OpenShpLay(*view_, lines, none, 0, 0, 7);
  ASSERT_GE(first, 0);
  EXPECT_EQ(LayerById(first)->Content().objects.size(), 3u);
  // The same name and kind 0: the shapes again, in the same layer.
  EXPECT_EQ(polvex::OpenShpLay(*view_, lines, none, 0, 0, 7), first);
  // The second read appends to the first: 3 + 3 = 6 objects.
  EXPECT_EQ(LayerById(first)->Content().objects.size(), 6u);
  // Kind 3 makes a layer of its own.
  const int32_t second = polvex::OpenShpLay(*view_, lines, none, 3, 7, 7);
  EXPECT_NE(second, first);
  // There are only two layers, because both kind-0 opens share one layer.
  EXPECT_EQ(view_->LayerCount(), 2);
  // A rectangle with xmin == xmax reads everything; a valid one keeps shapes
  // that meet it (the second line touches its corner) and drops the third.
  EXPECT_EQ(LayerById(polvex::OpenShpLay(*view_, lines, {5, 0, 5, 100}, 2, 0, 7))->Content().objects.size(), 3u);
  TLayer* cut = LayerById(polvex::OpenShpLay(*view_, lines, {-5, -5, 20, 20}, 2, 0, 7));
  ASSERT_NE(cut, nullptr);
  ASSERT_EQ(cut->Content().objects.size(), 2u);
  // Objects keep the order of the file, so the second object kept is the record whose first value
  // is "b".
  EXPECT_EQ(cut->Content().objects[1]->values[0], "b");
  // A missing file gives -1 rather than an empty layer.
  EXPECT_EQ(polvex::OpenShpLay(*view_, Out("absent.shp"), none, 2, 0, 7), -1);
}

TEST_F(ShpFiles, ANewLayerIsConvertedIntoTheMapProjection) {
  const std::string lines = Fixture("lines.shp");
  const TRectD none{0, 0, 0, 0};
  // This first layer, opened with 3, 7, 7, is what GetProj reports below even after the second
  // open. The later layer, opened with 5, 0, 13, is therefore converted into the map's projection
  // instead of changing it.
  TLayer* zone7 = LayerById(polvex::OpenShpLay(*view_, lines, none, 3, 7, 7));
  ASSERT_NE(zone7, nullptr);
  // The same shapes declared in degrees arrive in the map's zone 7, in metres.
  TLayer* degrees = LayerById(polvex::OpenShpLay(*view_, lines, none, 5, 0, 13));
  ASSERT_NE(degrees, nullptr);
  int32_t kind = 0, zone = 0, units = 0;
  polvex::GetProj(*view_, kind, zone, units);
  EXPECT_EQ((std::array{kind, zone, units}), (std::array{3, 7, 7}));
  // The converted layer still records a source projection, and that projection carries the map's
  // zone 7.
  ASSERT_TRUE(degrees->Source().srcProj);
  EXPECT_EQ(degrees->Source().srcProj->zone, 7);
  const TPointD converted = degrees->Content().objects[0]->parts[0].points[0];
  // Degrees never exceed 180 in size, so an x over a million shows the points were converted.
  EXPECT_GT(converted.x, 1e6);
  EXPECT_LT(converted.x, 7.5e6);
}

TEST_F(ShpFiles, ShapesAndValuesAsRead) {
  // With the separator set to a comma, the decimal value reads back as "1,5".
  const platform::ScopedDecimalSeparator comma(',');
  TLayer* poly = Open(Fixture("poly.shp"));
  ASSERT_NE(poly, nullptr);
  ASSERT_EQ(poly->Content().objects.size(), 3u);
  // These are the expected part counts per object. Every part reads with hole 0, including the
  // five-point second ring of the first object.
  const std::vector<size_t> parts{2, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(poly->Content().objects[i]->type, 7);
    ASSERT_EQ(poly->Content().objects[i]->parts.size(), parts[i]);
    for (const auto& part : poly->Content().objects[i]->parts) EXPECT_EQ(part.hole, 0);
  }
  EXPECT_EQ(poly->Content().objects[0]->parts[1].points.size(), 5u);
  // Values are held in Windows-1251, so text is converted to UTF-8 before comparing. The integer
  // reads as "1" and the date as its eight digits.
  const auto& v = poly->Content().objects[0]->values;
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(platform::Cp1251ToUtf8(v[0]), "Полигон с дыркой");
  EXPECT_EQ(v[1], "1");
  EXPECT_EQ(v[2], "1,5");
  EXPECT_EQ(v[3], "20240131");
  EXPECT_EQ(poly->Content().objects[1]->values[2], "");  // a null number

  // A multipoint file reads as one object with no message. A PolygonZ file still opens as a layer,
  // but with no objects and one error giving the count and the path.
  const struct {
    const char* file;
    size_t objects;
    std::vector<std::string> messages;
  } kinds[] = {{"multipoint.shp", 1, {}},
               {"polyz.shp", 0, {"Error | Не прочитаны фигуры типа PolygonZ (1): " + Fixture("polyz.shp")}}};
  for (const auto& c : kinds) {
    TLayer* layer = Open(Fixture(c.file));
    ASSERT_NE(layer, nullptr) << c.file;
    EXPECT_EQ(layer->Content().objects.size(), c.objects) << c.file;
    EXPECT_EQ(TakeMessages(), c.messages) << c.file;
  }
  TLayer* points = Open(Fixture("pts.shp"));
  ASSERT_NE(points, nullptr);
  ASSERT_EQ(points->Content().objects.size(), 2u);
  // Point shapes take the layer's symbol kind as their type.
  EXPECT_EQ(points->Content().objects[0]->type, points->Styles().drawSymbKind);

  // A lone .dbf opens as a layer of records: objects of type 0 with their values, no extent and no
  // messages.
  TLayer* records = Open(Fixture("records.dbf"));
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->Content().objects.size(), 2u);
  EXPECT_EQ(records->Content().objects[0]->type, 0);
  EXPECT_EQ(platform::Cp1251ToUtf8(records->Content().objects[1]->values[0]), "Вторая");
  EXPECT_EQ(records->HasExtent(), 0);
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ShpFiles, ReadOnlyShapefileOpensWithoutRootRights) {
  // The shapefile's three files are copied as ro.* and each is made read-only (0444).
  for (const char* ext : {".shp", ".shx", ".dbf"}) {
    const std::string from = Fixture(std::string("lines") + ext);
    const std::string to = Out((std::string("ro") + ext).c_str());
    ASSERT_TRUE(QFile::copy(QString::fromStdString(from), QString::fromStdString(to)));
    ASSERT_EQ(chmod(to.c_str(), 0444), 0);
  }
  ASSERT_EQ(chmod(dir_.path().toUtf8().constData(), 0755), 0);
  // The check runs in a forked child, so dropping root rights there leaves the test runner's user
  // unchanged. Root would otherwise ignore the file modes.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Without root rights the file modes hold.
    if (getuid() == 0 && setuid(65534) != 0) _exit(3);
    TLayer* layer = Open(Out("ro.shp"));
    // _exit ends the child without running destructors or exit handlers, so the child does not
    // tear down the fixture or remove the temporary folder that the parent still owns.
    _exit(layer && layer->Content().objects.size() == 3 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // WIFEXITED confirms the child ended normally and not by a signal before its exit code is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ShpFiles, WritingPairsShapesWithRecordsAndDeclaresFields) {
  const int32_t id = polvex::CreateLay(*view_, "w", {0, 0, 100, 100}, 2, 0, 7, {});
  TLayer& layer = *LayerById(id);
  const struct {
    const char* name;
    int32_t type, width, decimals;
  } fields[] = {{"C", 1, 300, 0}, {"I", 2, 0, 0}, {"F", 5, 0, 0}, {"T", 6, 8, 0}};
  for (const auto& f : fields) polvex::AddField(layer, f.name, f.type, "", f.width, f.decimals);
  const TPointD line[] = {{0, 0}, {10, 10}};
  const TPointD pt{5, 5};
  layer.GetObjById(polvex::CreateObjFromPoints(layer, line, 2, 5, 0))->values = {std::string(300, 'y'), "-2147483648",
                                                                                 "1.25", "20240131"};
  // A point among lines triggers the mixed-type error. It is kept as a null shape, which is read
  // back below, so shapes and records stay paired.
  layer.GetObjById(polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0))->values = {"p", "7", "", ""};
  // A record of all-empty values is written, and its text reads back as NULL.
  layer.GetObjById(polvex::CreateObjFromPoints(layer, line, 2, 5, 0))->values = {"", "", "", ""};
  const std::string path = Out("A.SHP");
  // The upper-case name is written with lower-case extensions. The call still gives 1 despite both
  // errors, and all three records are written.
  EXPECT_EQ(polvex::WriteLayerToFile(*view_, view_->GetLayIndexById(id), path.c_str()), 1);
  EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Error | Объекты разного типа недопустимы в одном SHP слое",
                                                      "Error | Тексты длиннее поля обрезаны по его ширине: C (1)"}));
  ASSERT_TRUE(QFile::exists(QString::fromStdString(Out("A.dbf"))));

  SHPHandle shp = SHPOpen(Out("A.shp").c_str(), "rb");
  DBFHandle dbf = DBFOpen(Out("A.dbf").c_str(), "rb");
  ASSERT_TRUE(shp && dbf);
  int count = 0, type = 0;
  // The point does not change the file's type: there are three shapes, and the file is an arc
  // file.
  SHPGetInfo(shp, &count, &type, nullptr, nullptr);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(type, SHPT_ARC);
  EXPECT_EQ(DBFGetRecordCount(dbf), 3);
  SHPObject* second = SHPReadObject(shp, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->nSHPType, SHPT_NULL);
  SHPDestroyObject(second);
  const struct {
    char kind;
    int width, decimals;
  } declared[] = {{'C', 254, 0}, {'N', 11, 0}, {'N', 20, 2}, {'D', 8, 0}};
  for (int j = 0; j < 4; ++j) {
    int width = 0, decimals = 0;
    DBFGetFieldInfo(dbf, j, nullptr, &width, &decimals);
    EXPECT_EQ(DBFGetNativeFieldType(dbf, j), declared[j].kind) << j;
    EXPECT_EQ(width, declared[j].width) << j;
    EXPECT_EQ(decimals, declared[j].decimals) << j;
  }
  EXPECT_EQ(std::string(DBFReadStringAttribute(dbf, 0, 0)), std::string(254, 'y'));
  // The value is written as -2147483647 - 1 because 2147483648 does not fit an int. "-2147483648"
  // is 11 characters, which fills the N 11 field exactly.
  EXPECT_EQ(DBFReadIntegerAttribute(dbf, 0, 1), -2147483647 - 1);
  EXPECT_EQ(DBFReadIntegerAttribute(dbf, 1, 1), 7);
  EXPECT_TRUE(DBFIsAttributeNULL(dbf, 2, 0));
  DBFClose(dbf);
  SHPClose(shp);
}

TEST_F(ShpFiles, FieldNamesStayApartWhenCutToTenCharacters) {
  const int32_t id = polvex::CreateLay(*view_, "names", {0, 0, 100, 100}, 2, 0, 7, {});
  TLayer& layer = *LayerById(id);
  const struct {
    const char* name;
    const char* written;
  } fields[] = {{"ROAD_NAME_LONG", "ROAD_NAME_"},
                {"ROAD_NAME_LONGER", "ROAD_NAM_1"},
                {"road_name_", "road_nam_2"},  // the same name but for its case
                {"ROAD_NAM_1", "ROAD_NAM_3"},
                {"X", "X"}};
  // Every field here is type 1 with width 10, so only the names differ.
  for (const auto& f : fields) polvex::AddField(layer, f.name, 1, "", 10, 0);
  const TPointD pt{5, 5};
  layer.GetObjById(polvex::CreateObjFromPoints(layer, &pt, 1, 1, 0))->values = {"a", "b", "c", "d", "e"};
  ASSERT_EQ(polvex::WriteLayerToFile(*view_, view_->GetLayIndexById(id), Out("names.shp").c_str()), 1);

  DBFHandle dbf = DBFOpen(Out("names.dbf").c_str(), "rb");
  ASSERT_NE(dbf, nullptr);
  ASSERT_EQ(DBFGetFieldCount(dbf), 5);
  for (int j = 0; j < 5; ++j) {
    // The buffer has room for the library's longest field name plus the terminator.
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(dbf, j, name, nullptr, nullptr);
    EXPECT_STREQ(name, fields[j].written);
    // Each column holds its own value, 'a' + j, so the renamed fields still line up with their
    // values.
    EXPECT_EQ(std::string(DBFReadStringAttribute(dbf, 0, j)), std::string(1, static_cast<char>('a' + j)));
  }
  DBFClose(dbf);
}

TEST_F(ShpFiles, WritingFailuresEndCleanly) {
  const int32_t id = polvex::CreateLay(*view_, "f", {0, 0, 100, 100}, 2, 0, 7, {});
  TLayer& layer = *LayerById(id);
  const int32_t index = view_->GetLayIndexById(id);
  // This integer field is only three wide.
  polvex::AddField(layer, "N", 2, "", 3, 0);
  const TPointD line[] = {{0, 0}, {10, 10}};
  TFeatureM* object = layer.GetObjById(polvex::CreateObjFromPoints(layer, line, 2, 5, 0));
  // Setup messages are discarded so the counts below see only each write.
  TakeMessages();

  // A number too wide for any integer field is left empty; the rest is
  // written.
  object->values = {"12345678901"};
  // The call still gives 1, and the too-wide number produces one message.
  EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, Out("wide.shp").c_str()), 1);
  EXPECT_EQ(TakeMessages().size(), 1u);

  object->values = {"abc"};
  // A non-number in an integer field fails the whole write. It gives 0 and one message, and no
  // .shp, .shx or .dbf is left behind.
  EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, Out("abc.shp").c_str()), 0);
  EXPECT_EQ(TakeMessages().size(), 1u);
  for (const char* name : {"abc.shp", "abc.shx", "abc.dbf"})
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Out(name)))) << name;

  object->values = {"1"};
  // A folder that cannot be created gives 0 and one message naming the path.
  EXPECT_EQ(polvex::WriteLayerToFile(*view_, index, "/nonexistent-folder/x.shp"), 0);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Не могу создать файл /nonexistent-folder/x.shp"});
}

}  // namespace
