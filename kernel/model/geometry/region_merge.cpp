// Finding the region that encloses a drawn area, and merging it in as a hole.
#include "kernel/model/geometry/region_merge.h"

#include "kernel/model/layer/edit_events.h"
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/layer.h"

namespace polvex {

namespace {

// The result of testing an object against one ring; kCrossing ends the search within that
// candidate.
enum class Enclosure { kNo, kYes, kCrossing };

// Every part of the object must lie in the ring, and the first part that crosses it or lies
// outside it decides.
Enclosure RingEncloses(const TPartM& ring, const TFeatureM& object) {
  for (const TPartM& part : object.parts) {
    int crossing = 0;
    const int inside = PolygonInPolygon(part.points.data(), part.count(), ring.points.data(), crossing, ring.count());
    if (crossing) return Enclosure::kCrossing;
    if (!inside) return Enclosure::kNo;
  }
  return Enclosure::kYes;
}

}  // namespace

bool FindEnclosingRegion(TLayer& layer, const TFeatureM& object, TFeatureM*& region, int32_t& partIndex) {
  // Objects are tried from the end of the layer's list and parts from the last, so later objects
  // and later parts win.
  for (auto it = layer.Content().objects.rbegin(); it != layer.Content().objects.rend(); ++it) {
    TFeatureM& candidate = **it;
    if (&candidate == &object || !IsAreaType(candidate.type) || !RectsMeet(candidate.box, object.box)) continue;
    for (int32_t k = candidate.partCount() - 1; k >= 0; --k) {
      const TPartM& ring = candidate.parts[k];
      if (!RectsMeet(ring.box, object.box)) continue;
      const Enclosure found = RingEncloses(ring, object);
      // A crossing ring rules out the rest of this candidate, and the search goes on with the next
      // object.
      if (found == Enclosure::kCrossing) break;
      if (found == Enclosure::kYes) {
        region = &candidate;
        partIndex = k;
        return true;
      }
    }
  }
  return false;
}

void MergeIntoRegion(TLayer& layer, TFeatureM& object, TFeatureM& region, int32_t partIndex) {
  const int32_t regionId = region.id;
  const int32_t drawnId = object.id;
  SendChangeEvent(layer, EV_OBJECT_CHANGING, regionId);
  // The host may have changed either from its event callback.
  TFeatureM* target = layer.FindObjById(regionId);
  TFeatureM* drawn = layer.FindObjById(drawnId);
  // Lookups by id follow the event, and the part index is checked again because the region's parts
  // may have changed.
  if (!target || !drawn || partIndex < 0 || partIndex >= target->partCount()) return;
  const int32_t outerHole = target->parts[partIndex].hole;
  // Copies: an object kept on the deleted stack keeps rings of its own.
  std::vector<TPartM> taken = drawn->parts;
  // Parts that share the enclosing ring's hole flag become holes and the others do not; example:
  // inside an outer ring (flag 0), the drawn outline gets 1 and a drawn hole gets 0.
  for (TPartM& part : taken) part.hole = part.hole == outerHole ? 1 : 0;
  // The parts are inserted right after the enclosing ring, so they follow the ring that holds
  // them.
  target->parts.insert(target->parts.begin() + partIndex + 1, taken.begin(), taken.end());
  DeleteWithEvents(layer, *drawn, true);
  // Deletion sends events, so the region is looked up again before its boxes are refreshed.
  if ((target = layer.FindObjById(regionId)) == nullptr) return;
  RefreshObjectBoxes(layer, *target);
  SendChangeEvent(layer, EV_OBJECT_CHANGED, regionId);
}

}  // namespace polvex
