// The memory a layer takes per object, against the bytes of its objects'
// coordinates and against a plain baseline that holds the same vertices as one
// array each (std::vector<std::vector<TPointD>>), for three layers: polygons,
// points and lines of two vertices. Both are built from the same generated
// shapes at 20 000, 200 000 and 2 000 000 objects; the bytes are the
// process's resident memory that each adds while it is built, as the system
// counts it (/proc/self/smaps_rollup, after the C library's heap gave back
// its free pages), so the figures count every header, every unused capacity,
// every slot carved but not used and every page made resident around them,
// a huge page as its 2 MiB. For each layer and count, printed in this order:
// the agreement (the layer's objects hold exactly the baseline's
// coordinates; no figure is printed for a layer that does not); the
// like-for-like ratio, layer / baseline; beside it, both against the bytes of
// the coordinates alone. Memory is counted, not timed, so nothing is paired.
// The layer's bytes are then split by where they go: the object records, the
// vertex blocks, the blocks of parts beyond the first, the object list's room
// (capacity, not count) and the rest (the layer's own tables and the slack of
// partly used pages). Last, what stays resident once the layers are gone.
// Options: the object counts to measure (default 20000 200000 2000000).
#include <malloc.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <numbers>
#include <vector>

#include "bench/resident_memory.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_memory.h"
#include "kernel/model/objects/object_creation.h"

namespace {

using polvex::TLayer;
using Vertices = std::vector<TPointD>;

// The process's resident bytes, once the C library's heap gave its free pages back.
size_t ResidentBytes() {
  malloc_trim(0);
  const std::optional<bench::ResidentMemory> resident = bench::ResidentNow();
  return resident ? static_cast<size_t>(resident->bytes) : 0;
}

// The centre of shape i: a grid of 1 000 columns, 10 map units apart.
TPointD Centre(int i) { return {(i % 1000) * 10.0, (i / 1000) * 10.0}; }

// Ring i of the generated polygons: 16 to 26 vertices around its own centre,
// closed by a copy of its first vertex (21 vertices, 336 bytes, on average).
Vertices MakeRing(int i) {
  const int corners = 15 + i % 11;
  const TPointD c = Centre(i);
  Vertices ring;
  ring.reserve(static_cast<size_t>(corners) + 1);
  for (int k = 0; k < corners; ++k) {
    const double t = 2 * std::numbers::pi * k / corners;
    const double r = 3.0 + (k % 3) * 0.5;
    ring.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  ring.push_back(ring.front());
  return ring;
}

// Point i: its centre moved by a fraction of a unit, so no two are alike.
Vertices MakePoint(int i) {
  const TPointD c = Centre(i);
  return {{c.x + (i % 7) * 0.125, c.y + (i % 5) * 0.25}};
}

// Line i: a short segment of its own direction through its centre.
Vertices MakeSegment(int i) {
  const TPointD c = Centre(i);
  const double t = 0.1 * (i % 63), r = 2.0 + (i % 3);
  return {{c.x - r * std::cos(t), c.y - r * std::sin(t)}, {c.x + r * std::cos(t), c.y + r * std::sin(t)}};
}

// One kind of layer: how its objects are named, typed and shaped.
struct ShapeKind {
  const char* name;
  int32_t type;
  Vertices (*make)(int i);
};

constexpr ShapeKind kKinds[] = {
    {"polygons", polvex::FT_REGION, MakeRing},
    {"points", polvex::FT_SYMBOL, MakePoint},
    {"2-vertex lines", polvex::FT_POLYLINE, MakeSegment},
};

// The baseline: every shape's vertices in an array of their own, all in one outer array.
std::vector<Vertices> BuildBaseline(const ShapeKind& kind, int count) {
  std::vector<Vertices> shapes;
  shapes.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) shapes.push_back(kind.make(i));
  return shapes;
}

// The same shapes as objects of a new layer, made as the host makes them.
std::unique_ptr<TLayer> BuildLayer(const ShapeKind& kind, int count, int32_t& layerCounter) {
  auto layer = std::make_unique<TLayer>(nullptr, "shapes.tab", layerCounter);
  layer->OpenLay(true);
  for (int i = 0; i < count; ++i) {
    const Vertices shape = kind.make(i);
    if (polvex::CreateObjFromPoints(*layer, shape.data(), static_cast<int32_t>(shape.size()), kind.type, 0) < 0)
      return nullptr;
  }
  return layer;
}

// Whether the layer holds one single-part object of the kind's type per
// baseline shape, in order, with the same vertices bit for bit.
bool SameCoordinates(const TLayer& layer, const ShapeKind& kind, const std::vector<Vertices>& shapes) {
  const auto& objects = layer.GetObjList();
  if (objects.size() != shapes.size()) return false;
  for (size_t i = 0; i < shapes.size(); ++i) {
    const polvex::TFeatureM& object = *objects[i];
    // Points take the kind of the layer's drawing symbol, whatever type was asked for.
    const bool typeMatches = polvex::IsPointType(kind.type) ? polvex::IsPointType(object.type) : object.type == kind.type;
    if (!typeMatches || object.parts.size() != 1) return false;
    const polvex::TVertexArray& points = object.parts[0].points;
    if (points.size() != shapes[i].size() ||
        std::memcmp(points.data(), shapes[i].data(), points.size() * sizeof(TPointD)) != 0)
      return false;
  }
  return true;
}

// Where a layer's bytes per object go, from the slots its objects hold.
struct Breakdown {
  size_t records = 0, vertexBlocks = 0, partBlocks = 0, extras = 0;
  size_t objectList = 0;  // the list's room: its capacity, not its count
};

Breakdown SplitLayerBytes(const TLayer& layer) {
  Breakdown split;
  const auto& objects = layer.GetObjList();
  split.objectList = objects.capacity() * sizeof(objects[0]);
  for (const auto& object : objects) {
    split.records += polvex::ObjectMemoryUsable(object.get());
    if (object->parts.capacity() > 1) split.partBlocks += polvex::ObjectMemoryUsable(object->parts.data());
    if (object->extras.Get()) split.extras += sizeof(polvex::TFeatureExtras);
    for (const polvex::TPartM& part : object->parts)
      if (!part.points.IsBorrowed()) split.vertexBlocks += polvex::ObjectMemoryUsable(part.points.data());
  }
  return split;
}

void PrintBreakdown(int count, const char* kind, size_t layerBytes, const Breakdown& split) {
  const double n = count;
  const size_t known = split.records + split.vertexBlocks + split.partBlocks + split.extras + split.objectList;
  const double rest = (double(layerBytes) - double(known)) / n;
  std::printf("%9d %s: per object: record %.1f B (sizeof %zu), vertex blocks %.1f B, part blocks %.1f B, "
              "extras %.1f B, object list %.1f B, rest %.1f B\n",
              count, kind, split.records / n, sizeof(polvex::TFeatureM), split.vertexBlocks / n, split.partBlocks / n,
              split.extras / n, split.objectList / n, rest);
}

size_t CoordinateBytes(const std::vector<Vertices>& shapes) {
  size_t vertices = 0;
  for (const Vertices& shape : shapes) vertices += shape.size();
  return vertices * sizeof(TPointD);
}

// What every layer of the process shares and the first layer loads (the
// pattern sheets behind the brushes) is loaded before anything is measured.
void LoadSharedResources() {
  int32_t layerCounter = 0;
  for (const ShapeKind& kind : kKinds) BuildLayer(kind, 1, layerCounter);
}

bool Measure(const ShapeKind& kind, int count) {
  int32_t layerCounter = 0;
  const size_t start = ResidentBytes();
  const std::vector<Vertices> shapes = BuildBaseline(kind, count);
  const size_t baselineBytes = ResidentBytes() - start;

  const size_t beforeLayer = ResidentBytes();
  const std::unique_ptr<TLayer> layer = BuildLayer(kind, count, layerCounter);
  const size_t layerBytes = ResidentBytes() - beforeLayer;
  if (!layer || !SameCoordinates(*layer, kind, shapes)) {
    std::printf("%9d %s: the layer does not hold the baseline's coordinates; nothing measured\n", count, kind.name);
    return false;
  }
  const size_t coordinates = CoordinateBytes(shapes);
  const double n = count;
  std::printf("%9d %s: agreement: layer and baseline hold the same %zu vertices\n", count, kind.name,
              coordinates / sizeof(TPointD));
  std::printf("%9d %s: like for like, layer / baseline: %.2f (layer %.1f B/object, baseline %.1f B/object)\n", count,
              kind.name, double(layerBytes) / double(baselineBytes), layerBytes / n, baselineBytes / n);
  std::printf("%9d %s: beside: coordinates %.1f B/object; layer %.2f x coordinates, baseline %.2f x coordinates\n",
              count, kind.name, coordinates / n, double(layerBytes) / double(coordinates),
              double(baselineBytes) / double(coordinates));
  PrintBreakdown(count, kind.name, layerBytes, SplitLayerBytes(*layer));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {20000, 200000, 2000000};
  if (!bench::ResidentNow()) {
    std::printf("no /proc/self/smaps_rollup: resident memory cannot be counted here\n");
    return 1;
  }
  LoadSharedResources();
  const size_t start = ResidentBytes();
  bool agreed = true;
  for (const ShapeKind& kind : kKinds)
    for (const int count : counts)
      if (count > 0) agreed = Measure(kind, count) && agreed;
  const size_t endBytes = ResidentBytes();
  const bench::ResidentMemory end = bench::ResidentNow().value_or(bench::ResidentMemory{});
  std::printf("every layer gone: %.1f MiB resident beyond what the process held before the first, "
              "%.1f MiB of the process in huge pages\n",
              (static_cast<double>(endBytes) - static_cast<double>(start)) / (1 << 20), end.hugeBytes / double(1 << 20));
  return agreed ? 0 : 1;
}
