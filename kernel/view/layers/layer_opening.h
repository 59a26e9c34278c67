#pragma once
// Layers entering a view: opened from files by their extension, or made
// empty. Failures are reported through the view's error report.
#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace polvex {

class TMapView;

// The table field indices the readers take while a layer is opened (empty
// outside AddLayerWithFieldSelection).
struct TLayerOpening {
  bool fieldSelectionOn = false;
  std::vector<int32_t> fieldSelection;
};

bool HasFieldSelection(const TMapView& view);
const std::vector<int32_t>& FieldSelection(const TMapView& view);

// Opens a file by its extension and appends it; the add-layer steps around it
// (first layer fits the view, later ones recompute the extent). False after a
// reported failure.
bool AddLayer(TMapView& view, std::string_view fileName);
// As AddLayer, with the table field indices the readers take for this opening.
bool AddLayerWithFieldSelection(TMapView& view, std::string_view fileName,
                                std::vector<int32_t> fieldIndices);
// Opens every file in order (failures reported and skipped), then fits or
// recomputes once.
void AddLayers(TMapView& view, const std::vector<std::string>& fileNames);
// A new empty layer, made current and edit layer; its id, -1 when it cannot be made.
int32_t CreateLay(TMapView& view, std::string_view name, TRectD box, int32_t projKind,
                  int32_t zone, int32_t units, const std::vector<field_DB_struct>& fields);
// The empty-layer step of CreateLay without its fit: ".tab" added to a name
// without extension, appended, made current and edit layer; its id, -1 on failure.
int32_t AddEmptyLayer(TMapView& view, std::string_view name, const TRectD& box, int32_t projKind,
                      int32_t zone, int32_t units, const std::vector<field_DB_struct>& fields);
// Opens a file and puts it after (or before) the layer at `index`; false for
// an index outside the list or a file that cannot be opened.
bool InsertLayer(TMapView& view, std::string_view fileName, int32_t index, bool after);

}  // namespace polvex
