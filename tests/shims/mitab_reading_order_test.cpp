// A table's feature count and its features read in order, whichever the
// caller asks for first: counting reads the features once, and the reading
// that follows must still give every feature once, in order, from its start.
// A feature read keeps its points however it is used afterwards, also when it
// is itself written into another table.
#include "shims/mitab/mitab_cdecl.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

std::string Fixture(const std::string& name) { return std::string(FIXTURES_DIR) + "/tables/" + name; }

struct Seen {
  int id, type, vertices;
  std::string value;
  bool operator==(const Seen&) const = default;
};

Seen SeeFeature(mitab_handle table, int id) {
  mitab_feature f = mitab_c_read_feature(table, id);
  if (!f) return {id, -1, 0, {}};
  const Seen seen{id, mitab_c_get_type(f), mitab_c_get_parts(f) > 0 ? mitab_c_get_vertex_count(f, 0) : 0,
                  mitab_c_get_field_as_string(f, 0)};
  mitab_c_destroy_feature(f);
  return seen;
}

// Every part's vertices, x and y in turn.
std::vector<double> PointsOf(mitab_feature f) {
  std::vector<double> points;
  for (int part = 0; part < mitab_c_get_parts(f); ++part)
    for (int v = 0; v < mitab_c_get_vertex_count(f, part); ++v)
      points.insert(points.end(), {mitab_c_get_vertex_x(f, part, v), mitab_c_get_vertex_y(f, part, v)});
  return points;
}

struct Reading {
  std::vector<Seen> features;
  int count = -1;
};

// Reads every feature; counts when next_feature_id has given the feature
// numbered countAt (1 the first) before it is read, before the reading when
// countAt is 0 and after it when negative; starts again from the first after
// restartAfter features (never when negative).
Reading Read(const std::string& path, int countAt, int restartAfter) {
  Reading reading;
  mitab_handle table = mitab_c_open(path.c_str());
  if (!table) return reading;
  if (countAt == 0) reading.count = mitab_c_get_feature_count(table);
  int given = 0;
  for (int id = mitab_c_next_feature_id(table, -1); id != -1;) {
    if (++given == countAt) reading.count = mitab_c_get_feature_count(table);
    reading.features.push_back(SeeFeature(table, id));
    if (given == restartAfter) {
      reading.features.clear();
      id = mitab_c_next_feature_id(table, -1);
    } else {
      id = mitab_c_next_feature_id(table, id);
    }
  }
  if (countAt < 0) reading.count = mitab_c_get_feature_count(table);
  mitab_c_close(table);
  return reading;
}

TEST(MitabReading, CountAndFeaturesAgreeWhicheverComesFirst) {
  const struct {
    const char* what;
    int countAt, restartAfter;
  } cases[] = {
      {"counted after reading", -1, -1},
      {"counted before reading", 0, -1},
      {"counted when the first feature is given", 1, -1},
      {"counted when the fourth feature is given", 4, -1},
      {"counted when the last feature is given", 8, -1},
      {"counted first, read again from the start after two", 0, 2},
      {"counted at the second, read again from the start after five", 2, 5},
      {"counted at the sixth, after reading again from the start after three", 6, 3},
  };
  for (const char* name : {"gk7.tab", "gk7.mif"}) {
    SCOPED_TRACE(name);
    mitab_handle table = mitab_c_open(Fixture(name).c_str());
    ASSERT_NE(table, nullptr);
    std::vector<Seen> plain;
    for (int id = mitab_c_next_feature_id(table, -1); id != -1; id = mitab_c_next_feature_id(table, id))
      plain.push_back(SeeFeature(table, id));
    mitab_c_close(table);
    ASSERT_EQ(plain.size(), 8u);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const Reading reading = Read(Fixture(name), c.countAt, c.restartAfter);
      EXPECT_EQ(reading.count, 8);
      EXPECT_EQ(reading.features, plain);
    }
  }
}

TEST(MitabReading, AFeatureReadAndWrittenAsItIsKeepsItsPoints) {
  QTemporaryDir dir;
  const std::string copy = dir.filePath("copy.tab").toStdString();
  mitab_handle from = mitab_c_open(Fixture("gk7.tab").c_str());
  ASSERT_NE(from, nullptr);
  mitab_handle to = mitab_c_create(copy.c_str(), "tab", "", 1e7, 0, 1e7, 0);
  ASSERT_NE(to, nullptr);
  std::vector<std::vector<double>> read;  // feature by feature
  for (int id = mitab_c_next_feature_id(from, -1); id != -1; id = mitab_c_next_feature_id(from, id)) {
    mitab_feature f = mitab_c_read_feature(from, id);
    ASSERT_NE(f, nullptr);
    if (mitab_c_get_type(f) == 7 || mitab_c_get_type(f) == 5) {
      const std::vector<double> points = PointsOf(f);
      read.push_back(points);
      EXPECT_EQ(mitab_c_write_feature(to, f), 1);
      // What it had read is still there after being written.
      EXPECT_EQ(PointsOf(f), points);
    }
    mitab_c_destroy_feature(f);
  }
  mitab_c_close(to);
  mitab_c_close(from);

  mitab_handle back = mitab_c_open(copy.c_str());
  ASSERT_NE(back, nullptr);
  std::vector<std::vector<double>> written;
  for (int id = mitab_c_next_feature_id(back, -1); id != -1; id = mitab_c_next_feature_id(back, id)) {
    mitab_feature f = mitab_c_read_feature(back, id);
    ASSERT_NE(f, nullptr);
    written.push_back(PointsOf(f));
    mitab_c_destroy_feature(f);
  }
  mitab_c_close(back);
  ASSERT_EQ(written.size(), read.size());
  for (size_t i = 0; i < read.size(); ++i) {
    ASSERT_EQ(written[i].size(), read[i].size()) << "feature " << i;
    for (size_t k = 0; k < read[i].size(); ++k) EXPECT_NEAR(written[i][k], read[i][k], 0.01) << "feature " << i;
  }
}

}  // namespace

// A part's vertices in one call are those the calls per vertex give, in
// order (every part of every feature of both kinds of table); a short buffer
// takes the first ones only, and a part that is not there gives none.
TEST(MitabReading, APartsVerticesInOneCallAreThoseOfTheCallsPerVertex) {
  for (const char* name : {"gk7.tab", "gk7.mif"}) {
    SCOPED_TRACE(name);
    mitab_handle table = mitab_c_open(Fixture(name).c_str());
    ASSERT_NE(table, nullptr);
    int vertices = 0;
    for (int id = mitab_c_next_feature_id(table, -1); id != -1; id = mitab_c_next_feature_id(table, id)) {
      mitab_feature f = mitab_c_read_feature(table, id);
      ASSERT_NE(f, nullptr);
      for (int part = 0; part < mitab_c_get_parts(f); ++part) {
        const int count = mitab_c_get_vertex_count(f, part);
        std::vector<double> xy(static_cast<size_t>(2 * count) + 2, -1.0);
        ASSERT_EQ(mitab_c_get_vertices(f, part, xy.data(), count), count);
        for (int v = 0; v < count; ++v) {
          EXPECT_EQ(xy[2 * v], mitab_c_get_vertex_x(f, part, v));
          EXPECT_EQ(xy[2 * v + 1], mitab_c_get_vertex_y(f, part, v));
        }
        EXPECT_EQ(xy[2 * count], -1.0);  // nothing past the part's end
        if (count > 1) {
          std::vector<double> first(2, -1.0);
          EXPECT_EQ(mitab_c_get_vertices(f, part, first.data(), 1), 1);
          EXPECT_EQ(first[0], mitab_c_get_vertex_x(f, part, 0));
        }
        vertices += count;
      }
      double unused[2];
      EXPECT_EQ(mitab_c_get_vertices(f, mitab_c_get_parts(f), unused, 1), 0);
      EXPECT_EQ(mitab_c_get_vertices(f, 0, nullptr, 1), 0);
      mitab_c_destroy_feature(f);
    }
    EXPECT_GT(vertices, 0);
    mitab_c_close(table);
  }
}
