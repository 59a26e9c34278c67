// Shapefiles opened into layers of a view by name, with a rectangle filter.
#include "kernel/view/layers/shp_layer_opening.h"

#include "kernel/layerfiles/shp_reader.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/view/map_view/event_channel.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/view_projection.h"
#include "kernel/view/mouse/zooming.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

int32_t IndexOfLayerNamed(const TMapView& view, std::string_view name) {
  for (int32_t i = 0; i < view.LayerCount(); ++i)
    if (GetLayName(*view.LayerAt(i)) == name) return i;
  return -1;
}

}  // namespace

int32_t OpenShpLay(TMapView& view, std::string_view fileName, TRectD rect, int32_t projKind, int32_t zone,
                   int32_t units) {
  if (!(rect.xmin < rect.xmax && rect.ymin < rect.ymax)) rect = EmptyRectD();
  const bool wasEmpty = view.LayerCount() == 0;
  int32_t index = projKind == 0 ? IndexOfLayerNamed(view, fileName) : -1;
  const bool reuse = index >= 0;
  if (!reuse) {
    const int32_t id = AddEmptyLayer(view, fileName, rect, projKind, zone, units, {});
    index = id < 0 ? -1 : view.GetLayIndexById(id);
  }
  TLayer* layer = index >= 0 ? view.LayerAt(index) : nullptr;
  if (!layer) return -1;
  if (!ReadShpObjects(*layer, rect, reuse)) {
    ShowError(view, nullptr, platform::Utf8ToCp1251("Ошибка открытия файла ") + std::string(fileName), "Error",
                   platform::MB_OK);
    if (!reuse) view.DelLayer(index);
    return -1;
  }
  // A new layer is converted into the map's projection; shapes added to a
  // layer found by name are read into it as they are.
  if (!reuse) ProjectAddedLayers(view);
  if (wasEmpty)
    FixupLayers(view);
  else
    view.RecalcMapExtent();
  return layer->GetLayId();
}

}  // namespace polvex
