// The view's layer list: layers enter by file or empty, leave one by one or
// all at once, and the current and edit layer follow them.
#include "kernel/model/layer.h"
#include "kernel/model/small_helpers.h"
#include "kernel/view/map_view.h"
#include "kernel/view/zooming.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace polvex {

namespace {

// The CP1251 name is converted to UTF-8 for the filesystem path, and the error_code overload turns
// any filesystem error into false instead of an exception. Only a regular file counts, so a
// directory name fails.
bool FileExists(std::string_view cp1251Name) {
  std::error_code error;
  const std::filesystem::path path(platform::Cp1251ToUtf8(cp1251Name));
  return std::filesystem::is_regular_file(path, error);
}

// The extension with its dot, upper-cased; empty when the name has none.
std::string UpperExtension(std::string_view name) {
  // A dot before the last slash belongs to a directory, so "maps.v2/roads" gives empty while
  // "dir/roads.tab" gives ".TAB". Only ASCII a to z are upper-cased, so other CP1251 bytes keep
  // their case.
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(name.substr(dot));
  for (char& c : extension)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return extension;
}

// A valid rectangle of finite coordinates stays; anything else becomes empty.
TRectD ValidOrEmpty(const TRectD& box) {
  // Any NaN or infinite coordinate makes the box empty even when IsValid would accept it.
  const bool finite = std::isfinite(box.xmin) && std::isfinite(box.ymin) &&
                      std::isfinite(box.xmax) && std::isfinite(box.ymax);
  return finite && IsValid(box) ? box : EmptyRectD();
}

}  // namespace

// Returns a pointer the list still owns; -1 and any index past the end give null.
TLayer* TMapView::LayerAt(int32_t index) const {
  return IsLayerIndex(index) ? layers_[static_cast<size_t>(index)].get() : nullptr;
}

// -1 when there is no edit layer.
int32_t TMapView::EditLayerId() const {
  const TLayer* layer = EditLayer();
  return layer ? layer->GetLayId() : -1;
}

// Linear search that returns the first layer with that id, or -1 when none has it.
int32_t TMapView::GetLayIndexById(int32_t id) const {
  for (int32_t i = 0; i < LayerCount(); ++i)
    if (layers_[static_cast<size_t>(i)]->GetLayId() == id) return i;
  return -1;
}

// An invalid index or the index already current is ignored, and no event is sent, so
// EV_CURRENT_LAYER_CHANGED here means a real change.
void TMapView::SetCurrentLay(int32_t index) {
  if (!IsLayerIndex(index) || index == currentLayer_) return;
  currentLayer_ = index;
  SendEvent(EV_CURRENT_LAYER_CHANGED, currentLayer_);
}

// Unlike SetCurrentLay, an invalid index is not ignored but clears the edit layer to -1.
void TMapView::SetEditLay(int32_t index) { editLayerIndex_ = IsLayerIndex(index) ? index : -1; }

// Checks run in this order: the file exists, its kind is known, any library the kind needs is
// loaded, and the layer opens. Each failure returns false with the list unchanged. The extent is
// not recomputed here; callers follow with AfterLayersAdded.
bool TMapView::OpenLayerFile(std::string_view fileName) {
  if (!FileExists(fileName)) {
    ShowError(nullptr, platform::Utf8ToCp1251("Не найден файл ") + std::string(fileName), "Error",
              platform::MB_OK);
    return false;
  }
  const TLayerKind kind = LayerKindOfFileName(fileName);
  if (kind == LK_UNKNOWN) {
    ShowError(nullptr,
              platform::Utf8ToCp1251(
                  "Не TAB, MIF, SHP, SHX, DBF, BMP, JPG, PNG, GIF, TIF, DCM или ECW Расширение: ") +
                  std::string(fileName),
              "Error", platform::MB_OK);
    return false;
  }
  // Kinds outside these branches load no library, so bound stays true for them.
  bool bound = true;
  if (kind == LK_MAPINFO_TAB || kind == LK_MAPINFO_MIF)
    bound = libraries_.LoadMitab(*this);
  else if (kind == LK_SHAPEFILE || kind == LK_DBF)
    bound = libraries_.LoadShapelib(*this);
  else if (UpperExtension(fileName) == ".DCM")
    bound = libraries_.LoadMurnel(*this);
  if (!bound) return false;

  auto layer = std::make_unique<TLayer>(this, fileName, layerCounter_);
  // When opening fails, the unique_ptr destroys the layer before it ever joins the list.
  if (!layer->OpenLay(false)) return false;
  const bool empty = layer->extentEmpty != 0;
  layers_.push_back(std::move(layer));
  // Only a layer with a non-empty extent clears noExtent_; nothing here sets it back to true.
  if (!empty) noExtent_ = false;
  // The new index lies past every old one, so SetCurrentLay always changes it and sends the event;
  // with the send below, a host gets it twice.
  SetCurrentLay(LayerCount() - 1);
  // Reported again even when it did not change, as hosts expect.
  SendEvent(EV_CURRENT_LAYER_CHANGED, currentLayer_);
  return true;
}

// The first layers in an empty list go through FixupLayers; later additions only recompute the map
// extent.
void TMapView::AfterLayersAdded(bool listWasEmpty) {
  if (listWasEmpty)
    FixupLayers(*this);
  else
    RecalcMapExtent();
}

bool TMapView::AddLayer(std::string_view fileName) {
  // Read before opening, because OpenLayerFile pushes the new layer.
  const bool wasEmpty = layers_.empty();
  if (!OpenLayerFile(fileName)) return false;
  AfterLayersAdded(wasEmpty);
  return true;
}

bool TMapView::AddLayerWithFieldSelection(std::string_view fileName,
                                          std::vector<int32_t> fieldIndices) {
  // The Reset destructor clears the selection on every exit from this function, including an
  // exception, so the field selection applies to this one AddLayer call only.
  fieldSelectionOn_ = true;
  fieldSelection_ = std::move(fieldIndices);
  struct Reset {
    TMapView& view;
    ~Reset() {
      view.fieldSelectionOn_ = false;
      view.fieldSelection_.clear();
    }
  } reset{*this};
  return AddLayer(fileName);
}

void TMapView::AddLayers(const std::vector<std::string>& fileNames) {
  const bool wasEmpty = layers_.empty();
  // A file that fails shows its own error and is skipped. AfterLayersAdded runs even when no file
  // opened.
  for (const std::string& name : fileNames) OpenLayerFile(name);
  AfterLayersAdded(wasEmpty);
}

int32_t TMapView::AddEmptyLayer(std::string_view name, const TRectD& box, int32_t projKind,
                                int32_t zone, int32_t units,
                                const std::vector<field_DB_struct>& fields) {
  // A name without an extension gets ".tab": "roads" becomes "roads.tab", while "roads.shp" is
  // kept as it is.
  std::string fileName(name);
  if (UpperExtension(fileName).empty()) fileName += ".tab";
  auto layer = std::make_unique<TLayer>(this, fileName, layerCounter_);
  if (!layer->InitNewLay(ValidOrEmpty(box), projKind, zone, units, &fields, nullptr)) return -1;
  const bool empty = layer->extentEmpty != 0;
  // Read before the move below, which leaves `layer` null.
  const int32_t id = layer->GetLayId();
  layers_.push_back(std::move(layer));
  if (!empty) noExtent_ = false;
  // The new empty layer becomes both the current layer and the edit layer.
  SetCurrentLay(LayerCount() - 1);
  SetEditLay(LayerCount() - 1);
  SendEvent(EV_CURRENT_LAYER_CHANGED, currentLayer_);
  return id;
}

int32_t TMapView::CreateLay(std::string_view name, TRectD box, int32_t projKind, int32_t zone,
                            int32_t units, const std::vector<field_DB_struct>& fields) {
  // Done first, so a box holding NaN counts as invalid in the check below.
  box = ValidOrEmpty(box);
  const bool wasEmpty = layers_.empty();
  // A layer made without a rectangle on a shown map covers what the window shows.
  if (!wasEmpty && !IsValid(box) && HasExtent()) box = WindowExtent();
  const int32_t id = AddEmptyLayer(name, box, projKind, zone, units, fields);
  if (id < 0) return -1;
  AfterLayersAdded(wasEmpty);
  return id;
}

bool TMapView::InsertLayer(std::string_view fileName, int32_t index, bool after) {
  // The index must name an existing layer, so nothing can be inserted into an empty list. Unlike
  // OpenLayerFile, this path loads no library, leaves the current layer where it was and
  // recomputes no extent.
  if (!IsLayerIndex(index)) return false;
  if (!FileExists(fileName)) {
    ShowError(nullptr, platform::Utf8ToCp1251("Не найден файл ") + std::string(fileName), "Error",
              platform::MB_OK);
    return false;
  }
  // Opened here, so the layer has its id, lists and styles like every other.
  auto layer = std::make_unique<TLayer>(this, fileName, layerCounter_);
  if (!layer->OpenLay(false)) return false;
  // With three layers, index 1 and after set, at is 2: a current layer at 2 moves to 3, while one
  // at 1 stays.
  const int32_t at = after ? index + 1 : index;
  layers_.insert(layers_.begin() + at, std::move(layer));
  if (currentLayer_ >= at) ++currentLayer_;
  if (editLayerIndex_ >= at) ++editLayerIndex_;
  return true;
}

bool TMapView::DelLayer(int32_t index) {
  if (!IsLayerIndex(index)) return false;
  // The layer frees its data while it is still in the list; erase then destroys the object.
  layers_[static_cast<size_t>(index)]->FreeLay();
  // Derived after the removal, so the edit layer never names the freed one.
  layers_.erase(layers_.begin() + index);
  // A deleted layer at or before the current one shifts it down: deleting 1 with current 3 gives
  // 2, and deleting 2 with current 2 makes layer 1 current.
  if (index <= currentLayer_) --currentLayer_;
  if (index <= editLayerIndex_) --editLayerIndex_;
  // Emptying the list resets both indices and the hidden bitmap and marks the view as having no
  // extent.
  if (layers_.empty()) {
    currentLayer_ = -1;
    editLayerIndex_ = -1;
    ClearHideBitmap();
    noExtent_ = true;
  } else {
    RecalcMapExtent();
  }
  return true;
}

void TMapView::CloseAll() {
  // Deletes layer 0 once per layer counted at the start. Setting noExtent_ afterwards also covers
  // an already empty list.
  for (int32_t n = LayerCount(); n > 0; --n) DelLayer(0);
  noExtent_ = true;
}

// With ScaleAsWidth, the stored limits are in shown-width terms and are turned into scale factors
// with the surface width before the inclusive comparison against transform_.k.
bool TMapView::IsVisibleAtScale(const TLayer& layer) const {
  const TLayerViewParam& p = layer.param;
  if (!p.visible) return false;
  if (!p.scaleLimitsOn) return true;
  double lo = p.scaleMin;
  double hi = p.scaleMax;
  if (options_.ScaleAsWidth) {
    const int width = SurfaceSize().width;
    lo = InvertScale(lo, width);
    hi = InvertScale(hi, width);
  }
  return lo <= transform_.k && transform_.k <= hi;
}

int32_t TMapView::AddAssocBmp(std::string_view name, const QImage* canvas, int32_t width,
                              int32_t height) {
  // Returns the new entry's index in assocBitmaps_, or -1 for a missing or null canvas or a
  // non-positive size.
  if (!canvas || canvas->isNull() || width <= 0 || height <= 0) return -1;
  // Only what the canvas holds is copied.
  const int32_t w = std::min(width, canvas->width());
  const int32_t h = std::min(height, canvas->height());
  assocBitmaps_.push_back({std::string(name), canvas->copy(0, 0, w, h)});
  return static_cast<int32_t>(assocBitmaps_.size()) - 1;
}

// order must list each old index once. newIndexOf maps an old index to a new one: with order
// {2,0,1}, old layer 0 lands at 1, so a current layer 0 becomes 1.
void TMapView::ReorderLayers(const std::vector<int32_t>& order) {
  std::vector<std::unique_ptr<TLayer>> reordered;
  reordered.reserve(layers_.size());
  std::vector<int32_t> newIndexOf(layers_.size(), -1);
  for (size_t i = 0; i < order.size(); ++i) {
    reordered.push_back(std::move(layers_[static_cast<size_t>(order[i])]));
    newIndexOf[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
  }
  layers_ = std::move(reordered);
  if (currentLayer_ >= 0) currentLayer_ = newIndexOf[static_cast<size_t>(currentLayer_)];
  if (editLayerIndex_ >= 0) editLayerIndex_ = newIndexOf[static_cast<size_t>(editLayerIndex_)];
}

}  // namespace polvex
