// Edit drags applied to a layer's selection.
#include "kernel/model/selection/selection_transform.h"

#include <cmath>
#include <vector>

#include "kernel/model/layer/edit_events.h"
#include "kernel/model/geometry/geometry.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer.h"

namespace polvex {

namespace {

// Restriction bits of a drag, tested with &, so several may be set together: 1 keeps the size
// during rotation, 16 fixes the box centre instead of a corner, 32 keeps the proportions when
// scaling.
constexpr uint32_t kNoScaling = 1;
constexpr uint32_t kFromCentre = 16;
constexpr uint32_t kKeepProportions = 32;
// Press-to-pivot distances below this give no usable direction, so rotation is refused or the
// direction is dropped.
constexpr double kShortestVector = 1e-7;

// Every selected object changed by `change` between its events; host
// callbacks may change the selection, so the walk goes over the ids.
template <typename Change>
void ChangeSelected(TLayer& layer, Change change) {
  // The ids are copied first and each object is looked up again after EV_OBJECT_CHANGING, so a
  // handler that changes the selection or removes an object does not upset the walk; a removed
  // object is skipped.
  std::vector<int32_t> ids;
  for (const TFeatureM* object : layer.Content().selection) ids.push_back(object->id);
  for (const int32_t id : ids) {
    SendChangeEvent(layer, EV_OBJECT_CHANGING, id);
    TFeatureM* object = layer.FindObjById(id);
    if (!object) continue;
    change(*object);
    SendChangeEvent(layer, EV_OBJECT_CHANGED, id);
  }
}

// Every point of the object mapped; its boxes follow (a picture's box by its corners).
template <typename Map>
void MapPoints(TLayer& layer, TFeatureM& object, Map map) {
  for (TPartM& part : object.parts) {
    for (TPointD& p : part.points) p = map(p);
    // vertices3D holds x, y, z triples: only x and y are mapped, z stays, and a trailing
    // incomplete triple is left alone.
    for (size_t i = 0; i + 2 < part.vertices3D.size(); i += 3) {
      const TPointD q = map(TPointD{part.vertices3D[i], part.vertices3D[i + 1]});
      part.vertices3D[i] = q.x;
      part.vertices3D[i + 1] = q.y;
    }
  }
  // A partless object has only its box, so both corners are mapped and re-sorted, because a mirror
  // or rotation may swap them: scaling by -1 about x = 0 turns xmin 1 and xmax 3 into a = -1 and b
  // = -3, which gives xmin -3 and xmax -1.
  if (object.parts.empty()) {
    const TPointD a = map(TPointD{object.box.xmin, object.box.ymin});
    const TPointD b = map(TPointD{object.box.xmax, object.box.ymax});
    object.box = {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  RefreshObjectBoxes(layer, object);
}

TPointD FixedPointOf(const TRectD& box, TPointD press, uint32_t restrictions) {
  if (restrictions & kFromCentre) return {(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2};
  // With box (0,0)-(10,10) and press (9,1), the squared distances are 162, 82, 2 and 82, so (xmin,
  // ymax) is fixed. The strict > below keeps the earlier corner on a tie.
  const TPointD corners[] = {{box.xmin, box.ymax}, {box.xmax, box.ymax}, {box.xmax, box.ymin}, {box.xmin, box.ymin}};
  TPointD farthest = corners[0];
  double best = SqDistance(corners[0], press);
  for (const TPointD& c : corners) {
    const double d = SqDistance(c, press);
    if (d > best) {
      best = d;
      farthest = c;
    }
  }
  return farthest;
}

}  // namespace

bool SelectionBox(TLayer& layer, TRectD& box) {
  // With nothing selected the box stays empty and false is returned; the Start functions ignore
  // that and work on the empty box.
  box = EmptyRectD();
  for (const TFeatureM* object : layer.Content().selection)
    WidenRectD(box, layer.NodeEdit().labelEdit ? GetLabelRect(layer, *object) : object->box);
  return !layer.Content().selection.empty();
}

void StartScaling(TLayer& layer, TPointD press, uint32_t restrictions) {
  TRectD box;
  SelectionBox(layer, box);
  layer.NodeEdit().fixedPoint = FixedPointOf(box, press, restrictions);
  // ScaleTowards divides by this offset, so each factor is the pointer's offset over the press's
  // offset, per axis.
  layer.NodeEdit().initialOffset = {press.x - layer.NodeEdit().fixedPoint.x, press.y - layer.NodeEdit().fixedPoint.y};
  layer.NodeEdit().scaleFactors = {1.0, 1.0};
}

void ScaleTowards(TLayer& layer, TPointD pointer, uint32_t restrictions) {
  const TPointD& f = layer.NodeEdit().fixedPoint;
  const TPointD& o = layer.NodeEdit().initialOffset;
  // For fixed point (0,0), press (10,5) and pointer (20,5), sx = 2 and sy = 1; with restriction 32
  // both become 2.
  double sx = o.x != 0 ? (pointer.x - f.x) / o.x : 1.0;
  double sy = o.y != 0 ? (pointer.y - f.y) / o.y : 1.0;
  if (restrictions & kKeepProportions) {
    const double s = std::max(std::fabs(sx), std::fabs(sy));
    // copysign keeps a flip on each axis while both axes take the larger size.
    sx = std::copysign(s, sx);
    sy = std::copysign(s, sy);
  }
  layer.NodeEdit().scaleFactors = {sx, sy};
}

TPointD ScaledPoint(const TLayer& layer, TPointD p) {
  const TPointD& f = layer.NodeEdit().fixedPoint;
  // Uses the factors of the last ScaleTowards, so StartScaling must have set the fixed point
  // first.
  return {f.x + (p.x - f.x) * layer.NodeEdit().scaleFactors.x, f.y + (p.y - f.y) * layer.NodeEdit().scaleFactors.y};
}

bool StartRotation(TLayer& layer, TPointD press, uint32_t restrictions) {
  TRectD box;
  SelectionBox(layer, box);
  layer.NodeEdit().fixedPoint = FixedPointOf(box, press, restrictions);
  const double length = Distance(press, layer.NodeEdit().fixedPoint);
  // Written as a negated >= so that a NaN length also refuses the rotation.
  if (!(length >= kShortestVector)) return false;
  layer.NodeEdit().initialLength = length;
  // This unit direction from the pivot to the press is what every later pointer direction is
  // measured against.
  layer.NodeEdit().initialUnit = {(press.x - layer.NodeEdit().fixedPoint.x) / length, (press.y - layer.NodeEdit().fixedPoint.y) / length};
  layer.NodeEdit().rotationCos = 1.0;
  layer.NodeEdit().rotationSin = 0.0;
  layer.NodeEdit().rotationFactor = 1.0;
  return true;
}

void RotateTowards(TLayer& layer, TPointD pointer, uint32_t restrictions) {
  const bool scaling = !(restrictions & kNoScaling);
  const TPointD v{pointer.x - layer.NodeEdit().fixedPoint.x, pointer.y - layer.NodeEdit().fixedPoint.y};
  const double length = std::hypot(v.x, v.y);
  TPointD u{1.0, 0.0};
  // On the pivot itself, a size-keeping rotation keeps its last figures, while a scaling one takes
  // direction (1,0) with a factor near 0.
  if (length >= kShortestVector) u = {v.x / length, v.y / length};
  else if (!scaling) return;
  const TPointD& u0 = layer.NodeEdit().initialUnit;
  // Dot and cross of the two unit vectors give the cosine and sine of the turn: u0 = (1,0) and u =
  // (0,1) give cos 0 and sin 1, a quarter turn counterclockwise.
  layer.NodeEdit().rotationCos = u0.x * u.x + u0.y * u.y;
  layer.NodeEdit().rotationSin = u0.x * u.y - u0.y * u.x;
  // The factor is the pointer's distance from the pivot over the press's distance, so dragging
  // twice as far doubles the size.
  layer.NodeEdit().rotationFactor = scaling ? length / layer.NodeEdit().initialLength : 1.0;
}

TPointD RotatedPoint(const TLayer& layer, TPointD p) {
  const TPointD& c = layer.NodeEdit().fixedPoint;
  const double dx = p.x - c.x, dy = p.y - c.y, k = layer.NodeEdit().rotationFactor;
  return {c.x + k * (dx * layer.NodeEdit().rotationCos - dy * layer.NodeEdit().rotationSin),
          c.y + k * (dx * layer.NodeEdit().rotationSin + dy * layer.NodeEdit().rotationCos)};
}

void MoveSelection(TLayer& layer, double dx, double dy) {
  // In the label-edit state only the label offsets in extras move: no change events are sent, and
  // labelOffsetsChanged records the move.
  if (layer.NodeEdit().labelEdit) {
    for (TFeatureM* object : layer.Content().selection) {
      object->extras.Set(&TFeatureExtras::labelDx, object->Extras().labelDx + dx);
      object->extras.Set(&TFeatureExtras::labelDy, object->Extras().labelDy + dy);
    }
    layer.Param().labelOffsetsChanged = 1;
    return;
  }
  ChangeSelected(layer, [&](TFeatureM& object) {
    MapPoints(layer, object, [&](TPointD p) { return TPointD{p.x + dx, p.y + dy}; });
  });
}

void ScaleSelection(TLayer& layer) {
  ChangeSelected(layer, [&](TFeatureM& object) {
    MapPoints(layer, object, [&](TPointD p) { return ScaledPoint(layer, p); });
  });
}

void RotateSelection(TLayer& layer) {
  ChangeSelected(layer, [&](TFeatureM& object) {
    MapPoints(layer, object, [&](TPointD p) { return RotatedPoint(layer, p); });
  });
}

void MoveNode(TLayer& layer, TPointD to) {
  TFeatureM* object = layer.NodeEdit().editObj;
  // Checked before the event, then checked again after it, because its handlers may replace or
  // clear the edit object or its part.
  if (!object || layer.NodeEdit().editPart < 0 || layer.NodeEdit().editPart >= object->partCount()) return;
  const int32_t id = object->id;
  SendChangeEvent(layer, EV_OBJECT_CHANGING, id);
  object = layer.NodeEdit().editObj;
  if (!object || object->id != id || layer.NodeEdit().editPart >= object->partCount()) return;
  TPartM& part = object->parts[layer.NodeEdit().editPart];
  const int32_t j = layer.NodeEdit().editVertex;
  // The vertex index is checked only here, against the part as it is after the event.
  if (j < 0 || j >= part.count()) return;
  const bool area = IsAreaType(object->type);
  part.points[j] = to;
  // A ring's first and closing vertex are one node.
  if (area && part.count() > 1 && (j == 0 || j == part.count() - 1)) {
    part.points.front() = to;
    part.points.back() = to;
  }
  MakeEditable(layer, *object);
  RefreshObjectBoxes(layer, *object);
  SendChangeEvent(layer, EV_OBJECT_CHANGED, id);
}

}  // namespace polvex
