// MapInfo objects kept whole from file to layer and back: a collection read
// with every member and written back with every member, a multipoint refused
// rather than split into copies, a .mif name that leaves a table of the same
// name alone, a table written again byte for byte, fill patterns 9 to 11, and
// the extent of a table of one point. Fixtures are hand-written MIF and
// tables ogr2ogr made from them; what is read and written is compared with
// what GDAL reads.
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_writing.h"
#include "kernel_view/gdal_rows.h"
#include "kernel_view/table_view_fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gdal.h>
#include <ogr_api.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using polvex::TFeatureM;
using polvex::TLayer;
using polvex::TPointD;
using Part = std::vector<TPointD>;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One feature as GDAL reads it: its geometry's simple parts (the rings of
// polygons, lines, and each point as a part of one vertex) by member, and
// its values as text.
struct GdalFeature {
  std::vector<std::string> memberTypes;  // wkb names of the simple members
  std::vector<std::vector<Part>> members;
  std::vector<std::string> values;
};

void AddMember(GdalFeature& f, OGRGeometryH g) {
  const OGRwkbGeometryType type = wkbFlatten(OGR_G_GetGeometryType(g));
  if (type == wkbGeometryCollection) {
    for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) AddMember(f, OGR_G_GetGeometryRef(g, i));
    return;
  }
  f.memberTypes.push_back(OGRGeometryTypeToName(type));
  std::vector<Part>& parts = f.members.emplace_back();
  const auto addLine = [&](OGRGeometryH line) {
    Part& part = parts.emplace_back();
    for (int v = 0; v < OGR_G_GetPointCount(line); ++v) part.push_back({OGR_G_GetX(line, v), OGR_G_GetY(line, v)});
  };
  const auto addPolygon = [&](OGRGeometryH polygon) {
    for (int r = 0; r < OGR_G_GetGeometryCount(polygon); ++r) addLine(OGR_G_GetGeometryRef(polygon, r));
  };
  switch (type) {
    case wkbPolygon:
      addPolygon(g);
      break;
    case wkbMultiPolygon:
      for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) addPolygon(OGR_G_GetGeometryRef(g, i));
      break;
    case wkbMultiLineString:
      for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i) addLine(OGR_G_GetGeometryRef(g, i));
      break;
    case wkbMultiPoint: {  // one part of all the points, as a multipoint object holds them
      Part& points = parts.emplace_back();
      for (int i = 0; i < OGR_G_GetGeometryCount(g); ++i)
        points.push_back({OGR_G_GetX(OGR_G_GetGeometryRef(g, i), 0), OGR_G_GetY(OGR_G_GetGeometryRef(g, i), 0)});
      break;
    }
    default:
      addLine(g);
  }
}

std::vector<GdalFeature> GdalFeatures(const std::string& path) {
  std::vector<GdalFeature> features;
  pv_test::ForEachGdalFeature(path, [&](OGRFeatureH f) {
    GdalFeature& feature = features.emplace_back();
    if (OGRGeometryH g = OGR_F_GetGeometryRef(f)) AddMember(feature, g);
    for (int i = 0; i < OGR_F_GetFieldCount(f); ++i) feature.values.emplace_back(OGR_F_GetFieldAsString(f, i));
  });
  return features;
}

std::vector<Part> PartsOf(const TFeatureM& object) {
  std::vector<Part> parts;
  for (const auto& part : object.parts) parts.emplace_back(part.points.begin(), part.points.end());
  return parts;
}

std::vector<std::string> Utf8Values(const TFeatureM& object) {
  std::vector<std::string> values;
  for (const std::string& value : object.values) values.push_back(platform::Cp1251ToUtf8(value));
  return values;
}

void ExpectSameParts(const std::vector<Part>& ours, const std::vector<Part>& gdal, double within) {
  ASSERT_EQ(ours.size(), gdal.size());
  for (size_t p = 0; p < ours.size(); ++p) {
    ASSERT_EQ(ours[p].size(), gdal[p].size()) << "part " << p;
    for (size_t v = 0; v < ours[p].size(); ++v) {
      EXPECT_NEAR(ours[p][v].x, gdal[p][v].x, within) << "part " << p << " vertex " << v;
      EXPECT_NEAR(ours[p][v].y, gdal[p][v].y, within) << "part " << p << " vertex " << v;
    }
  }
}

class TabKeptObjects : public TableView {
 protected:
  static std::string Kept(const std::string& name) { return std::string(FIXTURES_DIR) + "/kept_objects/" + name; }
  std::string Out(const std::string& name) const { return dir_.filePath(QString::fromStdString(name)).toStdString(); }

  // Writes the view's layer at index under the name; what WriteToFile gives.
  int32_t Write(int32_t index, const std::string& path) {
    return polvex::WriteLayerToFile(*view_, index, path.c_str());
  }

  // The bytes of a table's four files, by extension.
  static std::vector<std::string> TableBytes(const std::string& tab) {
    std::vector<std::string> bytes;
    const std::string stem = tab.substr(0, tab.size() - 4);
    for (const char* extension : {".tab", ".map", ".dat", ".id"}) bytes.push_back(FileBytes(stem + extension));
    return bytes;
  }

  // A copy of a fixture table's files under another name in the temporary folder.
  std::string CopyTable(const std::string& fixtureTab, const std::string& name) {
    const std::string fromStem = fixtureTab.substr(0, fixtureTab.size() - 4);
    for (const char* extension : {".tab", ".map", ".dat", ".id"})
      EXPECT_TRUE(QFile::copy(QString::fromStdString(fromStem + extension), QString::fromStdString(Out(name + extension))));
    return Out(name + ".tab");
  }

  QTemporaryDir dir_;
};

// The collection between a point and a line reads as a region, a line and a
// point, each with the collection's values; the other objects stay as they
// are. Written to a table, every member comes back to GDAL with its values.
TEST_F(TabKeptObjects, CollectionIsReadWithEveryMemberAndWrittenBackWithEveryMember) {
  TLayer* layer = Open(Kept("collection.mif"));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Коллекции прочитаны как отдельные объекты по видам "
                                                     "(области, линии, точки) с одними и теми же значениями: 1 в " +
                                                     Kept("collection.mif")});
  const std::vector<GdalFeature> gdal = GdalFeatures(Kept("collection.mif"));
  ASSERT_EQ(gdal.size(), 3u);
  ASSERT_EQ(gdal[1].memberTypes, (std::vector<std::string>{"Polygon", "Multi Line String", "Multi Point"}));
  // Each object beside the GDAL feature and member it came from.
  const struct {
    int32_t type;
    size_t feature, member;
  } expected[] = {{polvex::FT_SYMBOL, 0, 0},
                  {polvex::FT_REGION, 1, 0},
                  {polvex::FT_POLYLINE, 1, 1},
                  {polvex::FT_SYMBOL, 1, 2},
                  {polvex::FT_POLYLINE, 2, 0}};
  const auto& objects = layer->Content().objects;
  ASSERT_EQ(objects.size(), std::size(expected));
  for (size_t i = 0; i < objects.size(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    const auto& e = expected[i];
    EXPECT_EQ(objects[i]->type, e.type);
    EXPECT_EQ(Utf8Values(*objects[i]), gdal[e.feature].values);
    ExpectSameParts(PartsOf(*objects[i]), gdal[e.feature].members[e.member], 0);
  }
  EXPECT_EQ(objects[1]->parts[1].hole, 1);
  // The collection's point is the layer's top right corner.
  double xmin, ymin, xmax, ymax;
  layer->GetLayExtent(xmin, ymin, xmax, ymax);
  EXPECT_EQ((std::vector<double>{xmin, ymin, xmax, ymax}), (std::vector<double>{29.5, 49.5, 38, 60}));

  const std::string path = Out("members.tab");
  ASSERT_EQ(Write(0, path), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  const std::vector<GdalFeature> back = GdalFeatures(path);
  ASSERT_EQ(back.size(), std::size(expected));
  for (size_t i = 0; i < back.size(); ++i) {
    SCOPED_TRACE("feature " + std::to_string(i));
    const auto& e = expected[i];
    EXPECT_EQ(back[i].values, gdal[e.feature].values);
    ASSERT_EQ(back[i].members.size(), 1u);
    // A table keeps its coordinates on a grid of about a 2^31st of its bounds.
    ExpectSameParts(back[i].members[0], gdal[e.feature].members[e.member], 1e-7);
  }
}

// GDAL's driver would write a multipoint as a record per point, each with the
// object's values: the write is refused, naming the object, and neither a
// table already under the name nor the folder changes.
TEST_F(TabKeptObjects, MultipointIsRefusedRatherThanSplitIntoCopies) {
  TLayer* layer = Open(Kept("multipoint.mif"));
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->Content().objects.size(), 2u);
  const TFeatureM& multipoint = *layer->Content().objects[1];
  ASSERT_EQ(multipoint.type, polvex::FT_MULTIPOINT);
  ExpectSameParts(PartsOf(multipoint), GdalFeatures(Kept("multipoint.mif"))[1].members[0], 0);
  ExpectSameParts(PartsOf(multipoint), std::vector<Part>{{{34, 56}, {35, 57}, {36, 58}}}, 0);
  const polvex::TIdSymb* symbol = FindSymb(*layer, multipoint.symb);
  ASSERT_NE(symbol, nullptr);
  EXPECT_EQ(symbol->number, 35);
  EXPECT_EQ(symbol->size, 14);
  EXPECT_EQ(symbol->color, 0x0000FFu);  // red as Windows holds it

  const std::string existing = CopyTable(Kept("one_point.tab"), "kept");
  const std::vector<std::string> before = TableBytes(existing);
  for (const std::string& name : {existing, Out("kept.mif"), Out("new.tab")}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Write(0, name), 0);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Мультиточку нельзя записать в таблицу MapInfo одним "
                                                       "объектом, файл не записан (мультиточки: " +
                                                       std::to_string(multipoint.id) + "): " + name});
  }
  EXPECT_EQ(TableBytes(existing), before);
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 4);
}

// A .mif name is written as an interchange file (.mif and .mid) that GDAL
// reads with every object and value; the table of the same name stays byte
// for byte as it was.
TEST_F(TabKeptObjects, MifNameWritesAnInterchangeFileAndLeavesTheTableOfThatName) {
  ASSERT_NE(Open(Fixture("gk7.tab")), nullptr);
  const std::string table = CopyTable(Kept("one_point.tab"), "roads");
  const std::vector<std::string> before = TableBytes(table);
  ASSERT_EQ(Write(0, Out("roads.mif")), 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
  EXPECT_EQ(TableBytes(table), before);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(Out("roads.mid"))));
  EXPECT_EQ(FileBytes(Out("roads.mif")).rfind("Version", 0), 0u);
  // GDAL's own interchange copy of the table (it moves a turned text's anchor
  // as it writes it).
  QProcess ogr2ogr;
  ogr2ogr.start("ogr2ogr", {"-f", "MapInfo File", QString::fromStdString(Out("gdal.mif")),
                            QString::fromStdString(Fixture("gk7.tab"))});
  ASSERT_TRUE(ogr2ogr.waitForFinished(60000));
  pv_test::ExpectSameValues(pv_test::ReadWithGdal(Out("gdal.mif")), pv_test::ReadWithGdal(Out("roads.mif")));
  TLayer* back = Open(Out("roads.mif"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Content().objects.size(), view_->LayerAt(0)->Content().objects.size());
}

// A table written, read back and written again is the same file: the grid of
// its coordinates stays where the first write put it.
TEST_F(TabKeptObjects, TableWrittenReadAndWrittenAgainIsTheSameFile) {
  const std::string sources[] = {Fixture("gk7.tab"), Fixture("utm46.tab"), Fixture("wide.tab"),
                                 Kept("collection.mif"), Kept("patterns.tab"), Kept("one_point.tab")};
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    ASSERT_NE(Open(source), nullptr);
    const int32_t read = view_->LayerCount() - 1;
    ASSERT_EQ(Write(read, Out("first.tab")), 1);
    ASSERT_NE(Open(Out("first.tab")), nullptr);
    ASSERT_EQ(Write(view_->LayerCount() - 1, Out("second.tab")), 1);
    const std::vector<std::string> first = TableBytes(Out("first.tab")), second = TableBytes(Out("second.tab"));
    EXPECT_FALSE(first[0].empty());
    for (size_t i = 0; i < first.size(); ++i) {
      const auto apart = std::mismatch(first[i].begin(), first[i].end(), second[i].begin(), second[i].end());
      EXPECT_TRUE(first[i] == second[i]) << "file " << i << " differs at byte " << (apart.first - first[i].begin());
    }
    view_->CloseAll();
    TakeMessages();
  }
}

// Patterns 9, 10 and 11 are drawn and written back as the hatches of 5, 7 and
// 8, which the reading says once for the table; the others stay.
TEST_F(TabKeptObjects, FillPatternsNineToElevenAreReadAsTheirNeighboursWithAMessage) {
  TLayer* layer = Open(Kept("patterns.tab"));
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Штриховки 9, 10 и 11 прочитаны как похожие на них 5, "
                                                     "7 и 8: 3 в " +
                                                     Kept("patterns.tab")});
  ASSERT_EQ(Write(0, Out("patterns.tab")), 1);
  std::vector<std::string> patterns;
  pv_test::ForEachGdalFeature(Out("patterns.tab"), [&](OGRFeatureH f) {
    const std::string style = OGR_F_GetStyleString(f) ? OGR_F_GetStyleString(f) : "";
    const size_t at = style.find("mapinfo-brush-");
    patterns.push_back(at == std::string::npos ? "" : style.substr(at + 14, style.find(',', at) - at - 14));
  });
  EXPECT_EQ(patterns, (std::vector<std::string>{"2", "5", "7", "8", "12"}));
}

// A table of one point has that point as its extent, not four zeros.
TEST_F(TabKeptObjects, TableOfOnePointHasItsPointAsItsExtent) {
  TLayer* layer = Open(Kept("one_point.tab"));
  ASSERT_NE(layer, nullptr);
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  layer->GetLayExtent(xmin, ymin, xmax, ymax);
  const pv_test::GdalRow point = pv_test::ReadWithGdal(Kept("one_point.tab")).at(0);
  EXPECT_EQ((std::vector<double>{xmin, ymin, xmax, ymax}), (std::vector<double>{point.x, point.y, point.x, point.y}));
}

}  // namespace
