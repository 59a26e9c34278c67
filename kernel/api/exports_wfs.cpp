// Exported functions: layers filled from the answers of a Web Feature Service.
#include "kernel/api/export_guard.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/layerfiles/wfs_reader.h"
#include "kernel/model/layer.h"
#include "platform/number_format.h"

using polvex::TLayer;
using polvex::TMapView;

namespace {

// A new layer in geographic WGS 84 with the schema's fields and the data's
// features; it stays with what was read when the reading fails.
int32_t ReadWfsLayer(TMapView& view, bool fromMemory, const char* schema, const char* data, int32_t ringMode) {
  // Null names are refused before the separator changes or a layer is made, so no empty layer is
  // left behind for them.
  if (!schema || !data) return -1;
  // Number formatting uses '.' as the decimal separator while dot lives, which covers the schema
  // and feature reads below.
  const platform::ScopedDecimalSeparator dot('.');
  polvex::TWFS wfs(fromMemory);
  const int32_t id = polvex::CreateLay(view, wfs.LayerName(data), {0, 0, 0, 0}, 4, 0, 13, {});
  // CreateLay gives an id, not a position, so the layer is found through its index, and a negative
  // id or a failed lookup ends with -1.
  TLayer* layer = id >= 0 ? view.LayerAt(view.GetLayIndexById(id)) : nullptr;
  if (!layer) return -1;
  // The type name read from the schema goes to ReadFeatures, while AddWfsObjects reads no schema
  // and passes an empty name instead.
  const std::string typeName = wfs.ReadSchema(*layer, schema);
  return wfs.ReadFeatures(*layer, data, typeName, ringMode) ? id : -1;
}

int32_t AddWfsObjects(PvMapView* view, int32_t index, bool fromMemory, const char* data, int32_t ringMode) {
  return polvex::WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) -> int32_t {
    if (!data) return -1;
    polvex::TWFS wfs(fromMemory);
    // Success returns the layer's id rather than the index the host passed in.
    return wfs.ReadFeatures(layer, data, {}, ringMode) ? layer.GetLayId() : -1;
  });
}

}  // namespace

extern "C" {

int32_t ReadWFSLay(PvMapView* view, const char* schemaFile, const char* dataFile, int32_t ringMode) noexcept {
  return polvex::WithView<int32_t>(
      view, -1, [&](TMapView& v) { return ReadWfsLayer(v, false, schemaFile, dataFile, ringMode); });
}

int32_t ReadWFSLayFromMemory(PvMapView* view, const char* schema, const char* data, int32_t ringMode) noexcept {
  return polvex::WithView<int32_t>(view, -1,
                                   [&](TMapView& v) { return ReadWfsLayer(v, true, schema, data, ringMode); });
}

int32_t AddWFSObjs(PvMapView* view, int32_t index, const char* dataFile, int32_t ringMode) noexcept {
  return AddWfsObjects(view, index, false, dataFile, ringMode);
}

int32_t AddWFSObjsFromMemory(PvMapView* view, int32_t index, const char* data, int32_t ringMode) noexcept {
  return AddWfsObjects(view, index, true, data, ringMode);
}

}  // extern "C"
