/*
 * Selects a layer's objects from a window point converted to map coordinates, each public call
 * returning at once when the layer does not allow click selection (the label call checks its own
 * flag). Point clicks run a TObjectWalk through TPointSearch inside ToggleUnderPoint, and the
 * walk's cycler can be started after a given list position so repeated clicks step down through
 * stacked objects. List positions come from ObjectPosition, which relies on the object list being
 * sorted by ascending id. SelObjByPt always ends node editing afterwards.
 */
#include "kernel/model/selection/select_by_point.h"

#include <algorithm>

#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_test.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/selection/selection.h"
#include "kernel/model/layer/view_services.h"

namespace polvex {

namespace {

// Bit of the view's select flags that asks for every object under the point instead of one.
constexpr uint32_t kSelectFlagAll = 2;

TPointD ToMap(const TLayer& layer, int32_t x, int32_t y) { return ViewWindowTransform(layer.View()).ToMap(x, y); }

bool ClickSelects(const TLayer& layer) { return (layer.Param().interaction & kClickSelect) != 0; }

// Toggles objects under the point along the walk. With the small-object
// preference (and not every object asked for) the lowest geometry class wins,
// dropping the previous candidate when dropPrevious; otherwise the first hit
// (every hit with all). 1 when anything was toggled.
int ToggleUnderPoint(TLayer& layer, TObjectWalk& walk, TPointD at, int add, bool all, bool dropPrevious) {
  const bool prefer = layer.Param().drawByClass && !all;
  TPointSearch search(layer, at, prefer);
  int result = 0;
  TFeatureM* candidate = nullptr;
  while (TFeatureM* object = search.Next(walk)) {
    // With the preference, each later hit the search returns replaces the previous candidate when
    // dropPrevious, so only the last one stays selected; ToggleSelObj always returns 1, so the
    // result is 1 exactly when the search yielded something.
    if (prefer && dropPrevious && candidate) UnselectObj(layer, *candidate);
    result = ToggleSelObj(layer, *object, add);
    candidate = object;
    if (!prefer && !all) break;
  }
  return result;
}

}  // namespace

int32_t ObjectPosition(const TLayer& layer, const TFeatureM& object) {
  const auto& list = layer.Content().objects;
  // Binary search by id, so the list must stay sorted by ascending id; e.g. ids {3, 7, 9} and an
  // object with id 7 give 1.
  const auto it = std::lower_bound(list.begin(), list.end(), object.id,
                                   [](const std::unique_ptr<TFeatureM>& o, int32_t id) { return o->id < id; });
  // A different record with the same id, or no match, gives -1.
  return (it != list.end() && it->get() == &object) ? static_cast<int32_t>(it - list.begin()) : -1;
}

int SelObjByPt(TLayer& layer, int32_t x, int32_t y, int next, int add) {
  if (!ClickSelects(layer)) return 0;
  const bool all = (ViewSelectFlags(layer.View()) & kSelectFlagAll) != 0;
  // With next and a single selected object, that object is kept so it can mark where the step
  // starts.
  if (!add && (!next || layer.Content().selection.size() > 1)) layer.ClearSelection();
  const TPointD at = ToMap(layer, x, y);
  TObjectWalk walk(layer);
  if (next && !add) {
    int32_t start = -1;
    // Copied because UnselectObj changes the selection while it is walked.
    const TSelectionList selected = layer.Content().selection;
    for (TFeatureM* object : selected) {
      if (object->state != 0) continue;
      UnselectObj(layer, *object);
      // When several selected objects are under the point, the last one in selection order sets
      // the start.
      if (HitTestObj(layer, *object, 0, at.x, at.y)) start = ObjectPosition(layer, *object);
    }
    // Without a start, the walk begins at its usual first object.
    if (start >= 0) walk.Cycler().StartAfter(start);
  }
  const int result = ToggleUnderPoint(layer, walk, at, add, all, !add);
  // Runs whatever the result, so a point selection never leaves node editing on.
  SetEditNodeMode(layer, -1, 0);
  return result;
}

int SelNextObjByPt(TLayer& layer, int32_t x, int32_t y, int32_t a, int32_t b) {
  if (!ClickSelects(layer)) return 0;
  TObjectWalk walk(layer);
  // b, when given, is the position passed; the flag only tells whether a was given.
  if (a >= 0 || b >= 0) walk.Cycler().SetRange(b >= 0 ? b : a, a >= 0);
  // Always toggles, and drops the previous candidate under the small-object preference.
  return ToggleUnderPoint(layer, walk, ToMap(layer, x, y), 1, false, true);
}

int32_t FindSelObjByPt(TLayer& layer, int32_t x, int32_t y) {
  if (!ClickSelects(layer)) return -1;
  const TPointD at = ToMap(layer, x, y);
  // The first match in selection order wins, not in list order.
  for (TFeatureM* object : layer.Content().selection)
    if (object->state == 0 && HitTestObj(layer, *object, 0, at.x, at.y)) return ObjectPosition(layer, *object);
  return -1;
}

void UnselObjsByPt(TLayer& layer, int32_t x, int32_t y) {
  if (!ClickSelects(layer)) return;
  const TPointD at = ToMap(layer, x, y);
  const TSelectionList selected = layer.Content().selection;
  for (TFeatureM* object : selected)
    if (object->state == 0 && HitTestObj(layer, *object, 0, at.x, at.y)) UnselectObj(layer, *object);
}

int SelLabelByPt(TLayer& layer, int32_t x, int32_t y) {
  // Reset first, so every early return leaves the label-edit state off.
  layer.NodeEdit().labelEdit = 0;
  if (!layer.Param().labelsOn || (layer.Param().interaction & kLabelSelect) == 0) return 0;
  // Cleared before the search, so a miss leaves nothing selected.
  layer.ClearSelection();
  const TPointD at = ToMap(layer, x, y);
  const TRectD shown = ViewHideExtent(layer.View());
  for (const auto& object : layer.Content().objects) {
    if (object->state != 0 || object->type == FT_NONE) continue;
    const TRectD label = GetLabelRect(layer, *object);
    // Labels outside the shown extent cannot be hit; the first hit in list order wins.
    if (!RectsMeet(label, shown)) continue;
    if (!XYInRectD(label, at.x, at.y)) continue;
    layer.NodeEdit().labelEdit = 1;
    ToggleSelObj(layer, *object, 0);
    return 1;
  }
  return 0;
}

}  // namespace polvex
