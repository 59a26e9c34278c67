// Moving layers in the drawing order. Every move keeps the current and the edit
// layer on the layers they designate; none recomputes the extent, sends an
// event or redraws.
#include "kernel/view/editing/layer_moves.h"

#include "kernel/view/map_view.h"

#include <algorithm>
#include <numeric>

namespace polvex {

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

void MoveLayer(TMapView& view, int32_t from, int32_t to) {
  if (!view.IsLayerIndex(from) || !view.IsLayerIndex(to) || from == to) return;
  view.ReorderLayers(BlockMoveOrder(view.LayerCount(), from, 1, to));
}

void MoveLayerAfter(TMapView& view, int32_t index) {
  const int32_t c = view.GetCurrentLay();
  // Without a current layer there is nothing to move.
  if (!view.IsLayerIndex(c) || !view.IsLayerIndex(index) || index == c) return;
  MoveLayer(view, c, index > c ? index : index + 1);
}

void MoveLayerBefore(TMapView& view, int32_t index) {
  const int32_t c = view.GetCurrentLay();
  if (!view.IsLayerIndex(c) || !view.IsLayerIndex(index)) return;
  MoveLayer(view, c, index > c ? index - 1 : index);
}

bool MoveLayerAfterExt(TMapView& view, int32_t from, int32_t to) {
  if (!view.IsLayerIndex(to) || !view.IsLayerIndex(from)) return false;
  if (from == view.GetCurrentLay()) {
    MoveLayerAfter(view, to);
    return true;
  }
  if (to != from) MoveLayer(view, from, to > from ? to : to + 1);
  return true;
}

bool MoveLayerBeforeExt(TMapView& view, int32_t from, int32_t to) {
  if (!view.IsLayerIndex(to) || !view.IsLayerIndex(from)) return false;
  if (from == view.GetCurrentLay()) {
    MoveLayerBefore(view, to);
    return true;
  }
  MoveLayer(view, from, to > from ? to - 1 : to);
  return true;
}

bool MoveLayersAfter(TMapView& view, int32_t to, int32_t count) {
  const int32_t c = view.GetCurrentLay();
  const int32_t size = view.LayerCount();
  if (count <= 0 || !view.IsLayerIndex(c) || c + count > size) return false;
  if (!(to + 1 < c || c + count <= to)) return false;
  const int32_t target = to + 1;
  if (target < 0 || target + count > size) return false;
  view.ReorderLayers(BlockMoveOrder(size, c, count, target));
  return true;
}

bool MoveLayersBefore(TMapView& view, int32_t to, int32_t count) {
  const int32_t c = view.GetCurrentLay();
  const int32_t size = view.LayerCount();
  if (count <= 0 || !view.IsLayerIndex(c) || c + count > size) return false;
  if (!(to < c || c + count + 1 <= to)) return false;
  if (to < 0 || to + count > size) return false;
  view.ReorderLayers(BlockMoveOrder(size, c, count, to));
  return true;
}

void ReverseLayes(TMapView& view) {
  if (view.LayerCount() < 2) return;
  std::vector<int32_t> order(static_cast<size_t>(view.LayerCount()));
  std::iota(order.rbegin(), order.rend(), 0);
  view.ReorderLayers(order);
}

}  // namespace polvex
