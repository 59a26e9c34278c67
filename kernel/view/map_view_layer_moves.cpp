// Moving layers in the drawing order. Every move keeps the current and the edit
// layer on the layers they designate; none recomputes the extent, sends an
// event or redraws.
#include "kernel/model/layer.h"
#include "kernel/view/map_view.h"

#include <algorithm>
#include <numeric>

namespace polvex {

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

namespace {

// The order that takes `count` layers starting at `first` out and puts them
// back so that the first of them lands at `target` (an index of the result).
std::vector<int32_t> BlockMoveOrder(int32_t size, int32_t first, int32_t count, int32_t target) {
  std::vector<int32_t> rest;
  for (int32_t i = 0; i < size; ++i)
    if (i < first || i >= first + count) rest.push_back(i);
  std::vector<int32_t> order(rest.begin(), rest.begin() + target);
  for (int32_t i = 0; i < count; ++i) order.push_back(first + i);
  order.insert(order.end(), rest.begin() + target, rest.end());
  return order;
}

}  // namespace

void TMapView::MoveLayer(int32_t from, int32_t to) {
  if (!IsLayerIndex(from) || !IsLayerIndex(to) || from == to) return;
  ReorderLayers(BlockMoveOrder(LayerCount(), from, 1, to));
}

void TMapView::MoveLayerAfter(int32_t index) {
  const int32_t c = currentLayer_;
  // Without a current layer there is nothing to move.
  if (!IsLayerIndex(c) || !IsLayerIndex(index) || index == c) return;
  MoveLayer(c, index > c ? index : index + 1);
}

void TMapView::MoveLayerBefore(int32_t index) {
  const int32_t c = currentLayer_;
  if (!IsLayerIndex(c) || !IsLayerIndex(index)) return;
  MoveLayer(c, index > c ? index - 1 : index);
}

bool TMapView::MoveLayerAfterExt(int32_t from, int32_t to) {
  if (!IsLayerIndex(to) || !IsLayerIndex(from)) return false;
  if (from == currentLayer_) {
    MoveLayerAfter(to);
    return true;
  }
  if (to != from) MoveLayer(from, to > from ? to : to + 1);
  return true;
}

bool TMapView::MoveLayerBeforeExt(int32_t from, int32_t to) {
  if (!IsLayerIndex(to) || !IsLayerIndex(from)) return false;
  if (from == currentLayer_) {
    MoveLayerBefore(to);
    return true;
  }
  MoveLayer(from, to > from ? to - 1 : to);
  return true;
}

bool TMapView::MoveLayersAfter(int32_t to, int32_t count) {
  const int32_t c = currentLayer_;
  const int32_t size = LayerCount();
  if (count <= 0 || !IsLayerIndex(c) || c + count > size) return false;
  if (!(to + 1 < c || c + count <= to)) return false;
  const int32_t target = to + 1;
  if (target < 0 || target + count > size) return false;
  ReorderLayers(BlockMoveOrder(size, c, count, target));
  return true;
}

bool TMapView::MoveLayersBefore(int32_t to, int32_t count) {
  const int32_t c = currentLayer_;
  const int32_t size = LayerCount();
  if (count <= 0 || !IsLayerIndex(c) || c + count > size) return false;
  if (!(to < c || c + count + 1 <= to)) return false;
  if (to < 0 || to + count > size) return false;
  ReorderLayers(BlockMoveOrder(size, c, count, to));
  return true;
}

void TMapView::ReverseLayes() {
  if (LayerCount() < 2) return;
  std::vector<int32_t> order(layers_.size());
  std::iota(order.rbegin(), order.rend(), 0);
  ReorderLayers(order);
}

}  // namespace polvex
