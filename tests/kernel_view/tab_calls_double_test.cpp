// The table reader and writer against a small stand-in of the table calls, for
// what GDAL never produces: unclosed rings, arcs, refused features.
#include "kernel/layerfiles/tab_reader.h"
#include "kernel/layerfiles/tab_writer.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel_view/table_view_fixture.h"

#include <cstring>

namespace {

using polvex::MitabCalls;
using polvex::TLayer;
using polvex::TPointD;

// FakeFeature is both a feature the reader is served and the object the writer builds through
// create_feature and set_points.
struct FakeFeature {
  int type;
  std::vector<std::vector<TPointD>> parts;
};

// The one table the stand-in serves; written features are counted and refused
// when refuseWrites is set.
struct FakeTable {
  // The features are served in order. Their indexes are the ids the reader asks for.
  std::vector<FakeFeature> features;
  bool refuseWrites = false;
  // written counts every write_feature call, refused or not.
  int written = 0;
} table;

// F casts the opaque handle back to the fake feature.
FakeFeature* F(void* f) { return static_cast<FakeFeature*>(f); }

MitabCalls FakeCalls() {
  MitabCalls c;
  c.get_feature_count = [](void*) { return static_cast<int>(table.features.size()); };
  // Called with -1 this gives 0, then each next index. After the last index it gives -1; with two
  // features, 0 leads to 1 and 1 leads to -1.
  c.next_feature_id = [](void*, int last) { return last + 1 < static_cast<int>(table.features.size()) ? last + 1 : -1; };
  // Each read returns a heap copy, which destroy_feature frees. Reading never changes
  // table.features.
  c.read_feature = [](void*, int id) -> void* { return new FakeFeature(table.features[id]); };
  c.destroy_feature = [](void* f) { delete F(f); };
  c.get_type = [](void* f) { return F(f)->type; };
  c.get_parts = [](void* f) { return static_cast<int>(F(f)->parts.size()); };
  c.get_vertex_count = [](void* f, int p) { return static_cast<int>(F(f)->parts[p].size()); };
  c.get_vertex_x = [](void* f, int p, int v) { return F(f)->parts[p][v].x; };
  c.get_vertex_y = [](void* f, int p, int v) { return F(f)->parts[p][v].y; };
  c.is_interior_ring = [](void*, int) { return 0; };
  c.get_pen_color = c.get_pen_width = c.get_pen_pattern = [](void*) { return 1; };
  c.get_brush_fgcolor = c.get_brush_bgcolor = c.get_brush_pattern = c.get_brush_transparent = [](void*) { return 0; };
  c.get_field_as_string = [](void*, int) { return ""; };
  // Every table that is created is the global table, whatever the name, so writing touches no
  // files.
  c.create = [](const char*, const char*, const char*, double, double, double, double) -> void* { return &table; };
  c.close = [](void*) {};
  c.set_projinfo = [](void*, void*) { return 0; };
  c.add_field = [](void*, const char*, int, int, int, int, int) { return 0; };
  c.create_feature = [](void*, int type) -> void* { return new FakeFeature{type, {}}; };
  c.set_points = [](void* f, int, int n, double* x, double* y) {
    std::vector<TPointD> part;
    for (int i = 0; i < n; ++i) part.push_back({x[i], y[i]});
    F(f)->parts.push_back(part);
  };
  c.set_pen = [](void*, int, int, int) {};
  c.set_brush = [](void*, int, int, int, int) {};
  c.set_field = [](void*, int, const char*) {};
  // Each write is counted before the refusal is checked, so a refused write still counts as 1.
  c.write_feature = [](void*, void*) {
    ++table.written;
    return table.refuseWrites ? 0 : 1;
  };
  return c;
}

class TabCallsDouble : public TableView {
 protected:
  TLayer& NewLayer() {
    const int32_t id = polvex::CreateLay(*view_, "double", {0, 0, 100, 100}, 2, 0, 7, {});
    return *view_->LayerAt(view_->GetLayIndexById(id));
  }
};

TEST_F(TabCallsDouble, UnclosedRingsAreClosedAndArcsKeepTheirType) {
  // The global table is reset so nothing carries over from another test.
  table = {};
  // The first feature is a type-7 ring of three points that is not closed. The second is a type-6
  // arc of three points.
  table.features = {{7, {{{0, 0}, {10, 0}, {10, 10}}}}, {6, {{{0, 0}, {5, 5}, {10, 0}}}}};
  TLayer& layer = NewLayer();
  const MitabCalls calls = FakeCalls();
  EXPECT_EQ(polvex::ReadTabObjects(layer, calls, &table, {}), 2);
  ASSERT_EQ(layer.Content().objects[0]->parts[0].points.size(), 4u);
  // The ring is closed by repeating its first point, so three points become four and the last x is
  // 0.
  EXPECT_EQ(layer.Content().objects[0]->parts[0].points.back().x, 0);
  EXPECT_EQ(layer.Content().objects[1]->type, 6);
  // The arc keeps its type and its three points without being closed.
  EXPECT_EQ(layer.Content().objects[1]->parts[0].points.size(), 3u);
}

TEST_F(TabCallsDouble, ARefusedFeatureEndsTheWriteWithOneReport) {
  table = {};
  table.refuseWrites = true;
  TLayer& layer = NewLayer();
  const TPointD line[] = {{0, 0}, {10, 10}};
  const int32_t id = polvex::CreateObjFromPoints(layer, line, 2, 5, 0);
  // Two objects are created, but writing stops at the first refusal. Only one write is attempted,
  // and only one message names the first object's id.
  ASSERT_GE(polvex::CreateObjFromPoints(layer, line, 2, 5, 0), 0);
  TakeMessages();
  EXPECT_EQ(polvex::WriteToTabFile(layer, FakeCalls(), "x.tab"), 0);
  EXPECT_EQ(table.written, 1);
  EXPECT_EQ(TakeMessages(), std::vector<std::string>{"Error | Ошибка записи объекта " + std::to_string(id)});
}

}  // namespace
