// Layers entering a view: opened from files by their extension, or made
// empty; the first layer fits the view, later ones recompute the extent.
#include "kernel/view/layers/layer_opening.h"

#include "kernel/layerfiles/shp_reader.h"
#include "kernel/model/layer/file_names.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/busy_cursor.h"
#include "kernel/view/drawing/view_projection.h"
#include "kernel/view/drawing/view_rects.h"
#include "kernel/view/mouse/zooming.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace polvex {

namespace {

bool FileExists(std::string_view cp1251Name) {
  std::error_code error;
  const std::filesystem::path path(platform::Cp1251ToUtf8(cp1251Name));
  return std::filesystem::is_regular_file(path, error);
}

// A valid rectangle of finite coordinates stays; anything else becomes empty.
TRectD ValidOrEmpty(const TRectD& box) {
  const bool finite = std::isfinite(box.xmin) && std::isfinite(box.ymin) &&
                      std::isfinite(box.xmax) && std::isfinite(box.ymax);
  return finite && IsValid(box) ? box : EmptyRectD();
}

// Opens a layer file and appends it; the first half of every add.
bool OpenLayerFile(TMapView& view, std::string_view fileName) {
  if (!FileExists(fileName)) {
    ShowError(view, nullptr, platform::Utf8ToCp1251("Не найден файл ") + std::string(fileName),
                   "Error", platform::MB_OK);
    return false;
  }
  const TLayerKind kind = LayerKindOfFileName(fileName);
  if (kind == LK_UNKNOWN) {
    ShowError(view, nullptr,
                   platform::Utf8ToCp1251(
                       "Не TAB, MIF, SHP, SHX, DBF, BMP, JPG, PNG, GIF, TIF, DCM или ECW Расширение: ") +
                       std::string(fileName),
                   "Error", platform::MB_OK);
    return false;
  }
  bool bound = true;
  if (kind == LK_MAPINFO_TAB || kind == LK_MAPINFO_MIF)
    bound = view.Libraries().LoadMitab(view);
  else if (kind == LK_SHAPEFILE || kind == LK_DBF)
    bound = view.Libraries().LoadShapelib(view);
  else if (UpperExtension(fileName) == ".DCM")
    bound = view.Libraries().LoadMurnel(view);
  if (!bound) return false;

  auto layer = view.NewLayer(fileName);
  if (!layer->OpenLay(false)) return false;
  view.AppendLayer(std::move(layer));
  view.SetCurrentLay(view.LayerCount() - 1);
  // Reported again even when it did not change, as hosts expect.
  view.SendEvent(EV_CURRENT_LAYER_CHANGED, view.GetCurrentLay());
  return true;
}

// The end of every add: the layers in the map projection, then the first
// layer fits the view, later ones recompute the extent.
void AfterLayersAdded(TMapView& view, bool listWasEmpty, bool oneAdded) {
  if (oneAdded)
    ProjectAddedLayers(view);
  else
    UnifyLayerProjections(view);
  if (listWasEmpty)
    FixupLayers(view);
  else
    view.RecalcMapExtent();
}

}  // namespace

bool AddLayer(TMapView& view, std::string_view fileName) {
  const TBusyScope busy(view);
  const bool wasEmpty = view.LayerCount() == 0;
  if (!OpenLayerFile(view, fileName)) return false;
  AfterLayersAdded(view, wasEmpty, true);
  return true;
}

bool AddLayerWithFieldSelection(TMapView& view, std::string_view fileName,
                                std::vector<int32_t> fieldIndices) {
  view.Opening() = {true, std::move(fieldIndices)};
  struct Reset {
    TMapView& view;
    ~Reset() { view.Opening() = {}; }
  } reset{view};
  return AddLayer(view, fileName);
}

bool HasFieldSelection(const TMapView& view) { return view.Opening().fieldSelectionOn; }

const std::vector<int32_t>& FieldSelection(const TMapView& view) { return view.Opening().fieldSelection; }

void AddLayers(TMapView& view, const std::vector<std::string>& fileNames) {
  const TBusyScope busy(view);
  const bool wasEmpty = view.LayerCount() == 0;
  for (const std::string& name : fileNames) OpenLayerFile(view, name);
  AfterLayersAdded(view, wasEmpty, false);
}

int32_t AddEmptyLayer(TMapView& view, std::string_view name, const TRectD& box, int32_t projKind,
                      int32_t zone, int32_t units, const std::vector<field_DB_struct>& fields) {
  std::string fileName(name);
  if (UpperExtension(fileName).empty()) fileName += ".tab";
  auto layer = view.NewLayer(fileName);
  const TViewProjection& projection = view.Projection();
  const TProjInfo* viewProj = projection.has ? &projection.proj : nullptr;
  if (!layer->InitNewLay(ValidOrEmpty(box), projKind, zone, units, &fields, viewProj)) return -1;
  const int32_t id = layer->GetLayId();
  view.AppendLayer(std::move(layer));
  view.SetCurrentLay(view.LayerCount() - 1);
  view.SetEditLay(view.LayerCount() - 1);
  view.SendEvent(EV_CURRENT_LAYER_CHANGED, view.GetCurrentLay());
  return id;
}

int32_t CreateLay(TMapView& view, std::string_view name, TRectD box, int32_t projKind,
                  int32_t zone, int32_t units, const std::vector<field_DB_struct>& fields) {
  box = ValidOrEmpty(box);
  const bool wasEmpty = view.LayerCount() == 0;
  // A layer made without a rectangle on a shown map covers what the window shows.
  if (!wasEmpty && !IsValid(box) && view.HasExtent()) box = WindowExtent(view);
  const int32_t id = AddEmptyLayer(view, name, box, projKind, zone, units, fields);
  if (id < 0) return -1;
  // A shapefile layer made without fields over an existing table takes the table's fields.
  TLayer* layer = view.LayerAt(view.GetLayIndexById(id));
  if (fields.empty() && layer && layer->Source().kind == LK_SHAPEFILE) ReadDbfFieldDefs(*layer);
  AfterLayersAdded(view, wasEmpty, true);
  return id;
}

bool InsertLayer(TMapView& view, std::string_view fileName, int32_t index, bool after) {
  if (!view.IsLayerIndex(index)) return false;
  if (!FileExists(fileName)) {
    ShowError(view, nullptr, platform::Utf8ToCp1251("Не найден файл ") + std::string(fileName),
                   "Error", platform::MB_OK);
    return false;
  }
  // Opened here, so the layer has its id, lists and styles like every other.
  auto layer = view.NewLayer(fileName);
  if (!layer->OpenLay(false)) return false;
  view.InsertLayerAt(std::move(layer), after ? index + 1 : index);
  return true;
}

}  // namespace polvex
