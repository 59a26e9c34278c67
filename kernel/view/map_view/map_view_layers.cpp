// The view's layer list: layers enter and leave, and the current and edit
// layer follow them.
#include "kernel/model/layer.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/window_blit.h"

#include <algorithm>

namespace polvex {


// Null for any index outside the list.
TLayer* TMapView::LayerAt(int32_t index) const {
  return IsLayerIndex(index) ? layers_[static_cast<size_t>(index)].get() : nullptr;
}

// Returns -1 when there is no edit layer. SendEvent stores this value as the add-event param on
// EV_OBJECT_CREATED.
int32_t TMapView::EditLayerId() const {
  const TLayer* layer = EditLayer();
  return layer ? layer->GetLayId() : -1;
}

// Linear search in which the first layer with the id wins; -1 when no layer has it.
int32_t TMapView::GetLayIndexById(int32_t id) const {
  for (int32_t i = 0; i < LayerCount(); ++i)
    if (layers_[static_cast<size_t>(i)]->GetLayId() == id) return i;
  return -1;
}

void TMapView::SetCurrentLay(int32_t index) {
  // An out-of-range or unchanged index sends no EV_CURRENT_LAYER_CHANGED.
  if (!IsLayerIndex(index) || index == currentLayer_) return;
  currentLayer_ = index;
  SendEvent(EV_CURRENT_LAYER_CHANGED, currentLayer_);
}

// Unlike SetCurrentLay, an invalid index clears the edit layer to -1, and no event is sent.
void TMapView::SetEditLay(int32_t index) { editLayerIndex_ = IsLayerIndex(index) ? index : -1; }

std::unique_ptr<TLayer> TMapView::NewLayer(std::string_view fileName) {
  // The layer is made but not added to the list.
  return std::make_unique<TLayer>(this, fileName, layerCounter_);
}

void TMapView::AppendLayer(std::unique_ptr<TLayer> layer) {
  // Read before the move empties layer. A layer with an empty extent leaves noExtent_ as it was.
  const bool empty = layer->Bounds().extentEmpty != 0;
  layers_.push_back(std::move(layer));
  if (!empty) noExtent_ = false;
}

void TMapView::InsertLayerAt(std::unique_ptr<TLayer> layer, int32_t at) {
  layers_.insert(layers_.begin() + at, std::move(layer));
  // Indices at or after the insertion point shift up, so the current and edit layer keep naming
  // the same layers; inserting at 2 turns a current 2 into 3.
  if (currentLayer_ >= at) ++currentLayer_;
  if (editLayerIndex_ >= at) ++editLayerIndex_;
}

bool TMapView::DelLayer(int32_t index) {
  if (!IsLayerIndex(index)) return false;
  layers_[static_cast<size_t>(index)]->FreeLay();
  // Derived after the removal, so the edit layer never names the freed one.
  layers_.erase(layers_.begin() + index);
  // Because of <=, deleting the current layer itself moves current to the layer before it, and
  // deleting index 0 while current is 0 gives -1.
  if (index <= currentLayer_) --currentLayer_;
  if (index <= editLayerIndex_) --editLayerIndex_;
  if (layers_.empty()) {
    currentLayer_ = -1;
    editLayerIndex_ = -1;
    DropMapProjection(*this);
    ClearHideBitmap(*this);
    ClearWindow(*this);
    noExtent_ = true;
  } else {
    RecalcMapExtent();
  }
  return true;
}

void TMapView::CloseAll() {
  // Always deletes index 0, LayerCount times, so the shifting indices never skip a layer.
  for (int32_t n = LayerCount(); n > 0; --n) DelLayer(0);
  noExtent_ = true;
}


// order lists old indices in their new order, and newIndexOf maps each old index to its new one.
// With order {2,0,1}, newIndexOf[0] is 1, so a current layer 0 becomes 1.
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
