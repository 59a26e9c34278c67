/*
 * Loads the MapInfo table library at run time, opens a table through it and reads every object's
 * vertices into one bounding box per object. The reader binds eleven library calls and keeps the
 * library with them; the table and each feature are released through unique_ptr deleters on every
 * path out.
 */
#include "webmap/tiles/table_object_boxes.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/cp1251.h"
#include "platform/library_loader.h"

namespace pv {

namespace {

constexpr char kMitabLibrary[] = "mitab_cdecl.dll";

// The few calls of the table library that reading boxes takes.
struct TMitabReader {
  using Open = void* (*)(const char*);
  using Close = void (*)(void*);
  using NextId = int (*)(void*, int);
  using Read = void* (*)(void*, int);
  using Destroy = void (*)(void*);
  using Parts = int (*)(void*);
  using VertexCount = int (*)(void*, int);
  using Vertex = double (*)(void*, int, int);
  using Text = const char* (*)(void*);

  std::unique_ptr<platform::LoadedLibrary> library;
  Open open = nullptr;
  Close close = nullptr;
  NextId nextId = nullptr;
  Read read = nullptr;
  Destroy destroy = nullptr;
  Parts parts = nullptr;
  VertexCount vertexCount = nullptr;
  Vertex vertexX = nullptr;
  Vertex vertexY = nullptr;
  Text coordSys = nullptr;
  Text projDefinition = nullptr;

  // Fails unless the library loads and all eleven entry points are found, so later calls never go
  // through a null pointer.
  bool Bind() {
    library = platform::LoadedLibrary::Load(kMitabLibrary);
    if (!library) return false;
    open = library->Function<Open>("mitab_c_open");
    close = library->Function<Close>("mitab_c_close");
    nextId = library->Function<NextId>("mitab_c_next_feature_id");
    read = library->Function<Read>("mitab_c_read_feature");
    destroy = library->Function<Destroy>("mitab_c_destroy_feature");
    parts = library->Function<Parts>("mitab_c_get_parts");
    vertexCount = library->Function<VertexCount>("mitab_c_get_vertex_count");
    vertexX = library->Function<Vertex>("mitab_c_get_vertex_x");
    vertexY = library->Function<Vertex>("mitab_c_get_vertex_y");
    coordSys = library->Function<Text>("mitab_c_get_mif_coordsys");
    projDefinition = library->Function<Text>("mitab_c_get_proj_definition");
    return open && close && nextId && read && destroy && parts && vertexCount && vertexX && vertexY && coordSys &&
           projDefinition;
  }
};

// The box of every finite vertex of the feature; nothing without one.
std::optional<TMapBox> FeatureBox(const TMitabReader& mitab, void* feature) {
  // Starts empty, so an object with no finite vertex yields nothing and is left out.
  std::optional<TMapBox> box;
  const int parts = mitab.parts(feature);
  for (int part = 0; part < parts; ++part) {
    const int count = mitab.vertexCount(feature, part);
    for (int vertex = 0; vertex < count; ++vertex) {
      const double x = mitab.vertexX(feature, part, vertex);
      const double y = mitab.vertexY(feature, part, vertex);
      // Non-finite coordinates are skipped rather than let into the box.
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      WidenToHold(box, x, y);
    }
  }
  return box;
}

}  // namespace

std::optional<TTableObjectBoxes> ReadTableObjectBoxes(const std::string& fileNameUtf8) {
  TMitabReader mitab;
  if (!mitab.Bind()) return std::nullopt;
  // The library is handed the file name in CP1251, not UTF-8.
  const std::string name = platform::Utf8ToCp1251(fileNameUtf8);
  const auto closeTable = [&](void* table) { mitab.close(table); };
  // The deleter closes the table when the function returns; unique_ptr does not call it when open
  // returned null.
  const std::unique_ptr<void, decltype(closeTable)> table(mitab.open(name.c_str()), closeTable);
  if (!table) return std::nullopt;
  TTableObjectBoxes result;
  // A null text from the library leaves the field empty.
  if (const char* clause = mitab.coordSys(table.get())) result.coordSys = clause;
  if (const char* definition = mitab.projDefinition(table.get())) result.projDefinition = definition;
  const auto destroyFeature = [&](void* feature) { mitab.destroy(feature); };
  // Ids are walked from -1: each call gives the id that follows the one passed, and -1 ends the
  // walk.
  for (int id = mitab.nextId(table.get(), -1); id != -1; id = mitab.nextId(table.get(), id)) {
    // Each feature is destroyed at the end of its own iteration; one that cannot be read is
    // skipped.
    const std::unique_ptr<void, decltype(destroyFeature)> feature(mitab.read(table.get(), id), destroyFeature);
    if (!feature) continue;
    if (const std::optional<TMapBox> box = FeatureBox(mitab, feature.get())) result.boxes.push_back(*box);
  }
  return result;
}

}  // namespace pv
