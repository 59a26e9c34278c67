// Features the table library hands over and takes whole: a collection's parts
// come with the type of the member each belongs to, and a multipoint or a
// collection given to write is refused, since GDAL's driver would write one
// record per point or member, each with the feature's values.
#include "shims/mitab/mitab_cdecl.h"
#include "tests/shims/gdal_handles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <utility>
#include <vector>

namespace {

std::string KeptObjects(const std::string& name) { return std::string(FIXTURES_DIR) + "/kept_objects/" + name; }

TEST(MitabWholeFeatures, CollectionPartsComeWithTheirMembersTypes) {
  mitab_handle table = mitab_c_open(KeptObjects("collection.mif").c_str());
  ASSERT_NE(table, nullptr);
  std::vector<std::pair<int, std::vector<std::pair<int, int>>>> features;  // type; part types and vertex counts
  for (int id = mitab_c_next_feature_id(table, -1); id != -1; id = mitab_c_next_feature_id(table, id)) {
    mitab_feature feature = mitab_c_read_feature(table, id);
    ASSERT_NE(feature, nullptr);
    auto& f = features.emplace_back(mitab_c_get_type(feature), std::vector<std::pair<int, int>>{});
    for (int p = 0; p < mitab_c_get_parts(feature); ++p)
      f.second.emplace_back(mitab_c_get_part_type(feature, p), mitab_c_get_vertex_count(feature, p));
    EXPECT_EQ(mitab_c_get_part_type(feature, mitab_c_get_parts(feature)), 0);
    mitab_c_destroy_feature(feature);
  }
  mitab_c_close(table);
  const decltype(features) expected = {
      {1, {{1, 1}}},
      {11, {{7, 4}, {7, 4}, {5, 2}, {5, 3}, {10, 1}}},
      {5, {{5, 2}}},
  };
  EXPECT_EQ(features, expected);
}

TEST(MitabWholeFeatures, MultipointsAndCollectionsAreRefusedRatherThanSplit) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("refused.tab").toStdString();
  mitab_handle table = mitab_c_create(path.c_str(), "tab", "", 100, 0, 100, 0);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(mitab_c_add_field(table, "ID", 2, 0, 0, 0, 0), 0);
  double x[] = {1, 2, 3}, y[] = {4, 5, 6};
  for (const int type : {10, 11}) {
    SCOPED_TRACE(type);
    mitab_feature feature = mitab_c_create_feature(table, type);
    ASSERT_NE(feature, nullptr);
    mitab_c_set_points(feature, 0, 3, x, y);
    mitab_c_set_field(feature, 0, "7");
    EXPECT_EQ(mitab_c_write_feature(table, feature), 0);
    EXPECT_NE(mitab_c_getlasterrorno(), 0);
    mitab_c_destroy_feature(feature);
  }
  mitab_feature point = mitab_c_create_feature(table, 1);
  mitab_c_set_points(point, 0, 1, x, y);
  EXPECT_EQ(mitab_c_write_feature(table, point), 1);
  mitab_c_destroy_feature(point);
  mitab_c_close(table);
  const shim_test::Dataset written = shim_test::OpenVector(path);
  OGRLayerH layer = shim_test::FirstLayer(written);
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(OGR_L_GetFeatureCount(layer, TRUE), 1);
}

}  // namespace
