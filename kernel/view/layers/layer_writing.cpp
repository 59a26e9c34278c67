// Writing a layer of a view under a file name, by the name's extension.
#include "kernel/view/layers/layer_writing.h"

#include "kernel/layerfiles/shp_writer.h"
#include "kernel/layerfiles/tab_writer.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/view/layers/format_libraries.h"
#include "kernel/view/map_view.h"

namespace polvex {

int32_t WriteLayerToFile(TMapView& view, int32_t index, const char* fileName) {
  TLayer* layer = view.IsLayerIndex(index) ? view.LayerAt(index) : nullptr;
  if (!layer) return 0;
  // A null name writes under the layer's own name; ".SHP" goes to the shapefile writer, and any
  // other extension but ".MIF" becomes ".tab", so "roads.dat" is written as "roads.tab".
  const LayerWriteTarget target = ResolveLayerWriteTarget(fileName ? fileName : GetLayName(*layer));
  if (target.shapefile) {
    if (!view.Libraries().LoadShapelib(view)) return 0;
    return WriteToShpFile(*layer, target.path);
  }
  // The view has already reported a library that cannot be loaded, so 0 returns with no message of
  // its own.
  if (!view.Libraries().LoadMitab(view)) return 0;
  return WriteToTabFile(*layer, target.path);
}

}  // namespace polvex
