// Grouping of selected objects and ungrouping of an object's parts.
#include "kernel/model/objects/object_grouping.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "kernel/model/layer/edit_events.h"
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/objects/object_copy.h"
#include "kernel/model/objects/part_boxes.h"

namespace polvex {

namespace {

// Types 5 to 9: the ones whose parts can be joined.
bool IsLineOrArea(int32_t type) { return type >= FT_POLYLINE && type <= FT_ELLIPSE; }

// An empty part is never closed, and closure needs exact equality.
bool Closed(const TPartM& part) {
  return !part.points.empty() && part.points.front().x == part.points.back().x &&
         part.points.front().y == part.points.back().y;
}

// A polyline's part as a ring of a region group; false when it has under 3 points.
bool AsRing(TPartM& part) {
  // Fewer than 3 points bound no area, so the caller drops such a part from a region group.
  if (part.count() < 3) return false;
  if (!Closed(part)) {
    part.points.push_back(part.points.front());
    // The 3D triple of the first point is appended as well, keeping vertices3D three doubles per
    // point.
    if (!part.vertices3D.empty())
      part.vertices3D.insert(part.vertices3D.end(), part.vertices3D.begin(), part.vertices3D.begin() + 3);
    part.box = GetPartRect(part);
  }
  return true;
}

// Rings ordered by depth (outermost first, order kept within a depth), a hole
// at odd depth; rings whose edges cross are never holes.
std::vector<TPartM> OrderByDepth(std::vector<TPartM> rings) {
  // Every pair of rings is compared once, so the cost grows with n².
  const size_t n = rings.size();
  std::vector<int> depth(n, 0);
  std::vector<bool> crossing(n, false);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const int relation =
          PolygonRelation(rings[i].points.data(), rings[i].count(), rings[j].points.data(), rings[j].count());
      // Relation 1 deepens ring i and relation 2 deepens ring j. For example, with B inside A and
      // C inside B, the depths are 0, 1 and 2 and the hole flags come out 0, 1 and 0.
      if (relation == 1) ++depth[i];
      else if (relation == 2) ++depth[j];
      else if (relation == 3) crossing[i] = crossing[j] = true;
    }
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  // The sort is stable, so rings of equal depth keep their input order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return depth[a] < depth[b]; });
  std::vector<TPartM> ordered;
  ordered.reserve(n);
  for (size_t i : order) {
    rings[i].hole = crossing[i] ? 0 : depth[i] % 2;
    ordered.push_back(std::move(rings[i]));
  }
  return ordered;
}

}  // namespace

int GroupSelObjs(TLayer& layer, int simple) {
  // Needs at least two selected objects, the first of them a line or an area.
  if (layer.Content().selection.size() < 2 || !IsLineOrArea(layer.Content().selection.front()->type)) return 0;
  // Host callbacks may change the selection: the walk goes over the ids.
  std::vector<int32_t> ids;
  for (const TFeatureM* object : layer.Content().selection) ids.push_back(object->id);
  const int32_t firstId = ids.front();
  // The event may run host code, so the first object is looked up again afterwards.
  SendChangeEvent(layer, EV_OBJECT_CHANGING, firstId);
  TFeatureM* first = layer.FindObjById(firstId);
  if (!first || !IsLineOrArea(first->type)) return 0;
  const bool region = IsAreaType(first->type);
  // An arc becomes a polyline; a rectangle or ellipse becomes a region.
  first->type = region ? FT_REGION : FT_POLYLINE;
  NoteObjectsChanged(layer);
  std::vector<TPartM> parts = first->parts;
  std::vector<int32_t> joined;
  for (size_t i = 1; i < ids.size(); ++i) {
    const TFeatureM* other = layer.FindObjById(ids[i]);
    if (!other || other == first || !IsLineOrArea(other->type)) continue;
    joined.push_back(ids[i]);
    // Parts are taken by value, so each source object stays intact until it is deleted.
    for (TPartM part : other->parts) {
      if (region && !IsAreaType(other->type) && !AsRing(part)) continue;
      parts.push_back(std::move(part));
    }
  }
  // With simple, parts keep whatever hole flags they were copied with.
  if (region && !simple) parts = OrderByDepth(std::move(parts));
  first->parts = std::move(parts);
  RefreshObjectBoxes(layer, *first);
  for (const int32_t id : joined)
    if (TFeatureM* other = layer.FindObjById(id)) DeleteWithEvents(layer, *other, false);
  // Deletion callbacks may have removed the first object; the join still counts as done.
  if ((first = layer.FindObjById(firstId)) == nullptr) return 1;
  layer.ClearSelection();
  layer.MarkObjSelected(*first, 1);
  SendChangeEvent(layer, EV_OBJECT_CHANGED, firstId);
  return 1;
}

int32_t UnGroupObj(TLayer& layer, int32_t objectId) {
  TFeatureM* source = layer.GetObjById(objectId);
  if (!source || source->partCount() < 2) return 0;
  // The parts are copied out because appending may invalidate the source pointer.
  std::vector<TPartM> rest(source->parts.begin() + 1, source->parts.end());
  int32_t made = 0;
  for (TPartM& part : rest) {
    auto piece = std::make_unique<TFeatureM>();
    // CopyObjAttrs keeps the piece's own empty parts and box; the piece then gets a fresh id.
    CopyObjAttrs(*piece, *source);
    piece->id = layer.NewObjectId();
    piece->selected = 0;
    part.hole = 0;
    part.box = GetPartRect(part);
    piece->box = part.box;
    piece->parts.push_back(std::move(part));
    // When an append fails, the remaining parts stay with the source.
    if (!layer.AppendObject(std::move(piece))) break;
    ++made;
    source = layer.GetObjById(objectId);
  }
  // A part that found no object of its own stays with the source.
  source->parts.erase(source->parts.begin() + 1, source->parts.begin() + 1 + made);
  RefreshObjectBoxes(layer, *source);
  return made;
}

int UnGroupSelObj(TLayer& layer) {
  if (layer.Content().selection.empty()) return 0;
  const int32_t sourceId = layer.Content().selection.front()->id;
  SendChangeEvent(layer, EV_OBJECT_CHANGING, sourceId);
  const TFeatureM* source = layer.GetObjById(sourceId);
  if (!source) return 0;
  const int32_t expected = source->partCount() - 1;
  // New pieces are appended at the end, so everything from this index on is selected.
  const size_t before = layer.Content().objects.size();
  const int32_t made = UnGroupObj(layer, sourceId);
  for (size_t i = before; i < layer.Content().objects.size(); ++i) layer.MarkObjSelected(*layer.Content().objects[i], 1);
  SendChangeEvent(layer, EV_OBJECT_CHANGED, sourceId);
  // A partial split returns 0 even though the pieces made stay selected.
  return made == expected ? 1 : 0;
}

}  // namespace polvex
