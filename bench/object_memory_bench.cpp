// The memory a layer of polygons takes per object, against the bytes of their
// coordinates and against a plain baseline that holds the same rings as one
// array of vertices each (std::vector<std::vector<TPointD>>). Both are built
// from the same generated rings at 20 000, 200 000 and 2 000 000 objects; the
// bytes are what the allocators hand out while each is built: the C library's
// heap (mallinfo2: its blocks in use plus the blocks it mapped apart) and the
// object memory's pages touched so far, so the figures count every header,
// every unused capacity and every slot carved but not used. Before any figure is printed the
// layer's objects are checked to hold exactly the baseline's coordinates.
// Options: the object counts to measure (default 20000 200000 2000000).
#include <malloc.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/objects/object_memory.h"
#include "kernel/model/objects/object_creation.h"

namespace {

using polvex::TLayer;
using Ring = std::vector<TPointD>;

// Bytes the allocators have handed out and not yet taken back.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd + polvex::ObjectMemoryFigures().resident;
}

// Ring i of the generated set: 16 to 26 vertices around its own centre, closed
// by a copy of its first vertex (21 vertices, 336 bytes, on average).
Ring MakeRing(int i) {
  const int corners = 15 + i % 11;
  const double cx = (i % 1000) * 10.0, cy = (i / 1000) * 10.0;
  Ring ring;
  ring.reserve(static_cast<size_t>(corners) + 1);
  for (int k = 0; k < corners; ++k) {
    const double t = 2 * std::numbers::pi * k / corners;
    const double r = 3.0 + (k % 3) * 0.5;
    ring.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  ring.push_back(ring.front());
  return ring;
}

// The baseline: every ring in an array of its own, all in one outer array.
std::vector<Ring> BuildBaseline(int count) {
  std::vector<Ring> rings;
  rings.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rings.push_back(MakeRing(i));
  return rings;
}

// The same rings as region objects of a new layer, made as the host makes them.
std::unique_ptr<TLayer> BuildLayer(int count, int32_t& layerCounter) {
  auto layer = std::make_unique<TLayer>(nullptr, "polygons.tab", layerCounter);
  layer->OpenLay(true);
  for (int i = 0; i < count; ++i) {
    const Ring ring = MakeRing(i);
    if (polvex::CreateObjFromPoints(*layer, ring.data(), static_cast<int32_t>(ring.size()), polvex::FT_REGION, 0) < 0)
      return nullptr;
  }
  return layer;
}

// Whether the layer holds one single-ring region per baseline ring, in order,
// with the same vertices bit for bit.
bool SameCoordinates(const TLayer& layer, const std::vector<Ring>& rings) {
  const auto& objects = layer.GetObjList();
  if (objects.size() != rings.size()) return false;
  for (size_t i = 0; i < rings.size(); ++i) {
    const polvex::TFeatureM& object = *objects[i];
    if (object.type != polvex::FT_REGION || object.parts.size() != 1) return false;
    if (!(object.parts[0].points == rings[i])) return false;
  }
  return true;
}

size_t CoordinateBytes(const std::vector<Ring>& rings) {
  size_t vertices = 0;
  for (const Ring& ring : rings) vertices += ring.size();
  return vertices * sizeof(TPointD);
}

bool Measure(int count) {
  int32_t layerCounter = 0;
  const size_t start = HeapInUse();
  const std::vector<Ring> rings = BuildBaseline(count);
  const size_t baselineBytes = HeapInUse() - start;

  const size_t beforeLayer = HeapInUse();
  const std::unique_ptr<TLayer> layer = BuildLayer(count, layerCounter);
  const size_t layerBytes = HeapInUse() - beforeLayer;
  if (!layer || !SameCoordinates(*layer, rings)) {
    std::printf("%9d objects: the layer does not hold the baseline's coordinates; nothing measured\n", count);
    return false;
  }
  const size_t coordinates = CoordinateBytes(rings);
  const double n = count;
  std::printf("%9d objects: agreement: layer and baseline hold the same %zu vertices\n", count,
              coordinates / sizeof(TPointD));
  std::printf("%9d objects: coordinates %.1f B/object, baseline %.1f B/object (%.2f x), layer %.1f B/object "
              "(%.2f x coordinates, %.2f x baseline)\n",
              count, coordinates / n, baselineBytes / n, double(baselineBytes) / double(coordinates), layerBytes / n,
              double(layerBytes) / double(coordinates), double(layerBytes) / double(baselineBytes));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
  if (counts.empty()) counts = {20000, 200000, 2000000};
  bool agreed = true;
  for (const int count : counts)
    if (count > 0) agreed = Measure(count) && agreed;
  return agreed ? 0 : 1;
}
