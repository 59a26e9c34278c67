// Edit drags of the edit layer's selection: start, outline and release.
#include "kernel/view/editing/edit_drags.h"

#include <cmath>

#include "kernel/model/drawing/labels.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/geometry/region_merge.h"
#include "kernel/model/selection/select_by_point.h"
#include "kernel/model/selection/selection_markers.h"
#include "kernel/model/selection/selection_transform.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/window_blit.h"
#include "kernel/view/mouse/mouse_band.h"
#include "kernel/view/mouse/mouse_modes.h"

namespace polvex {

using namespace mouse;

namespace {

// Bits of the view's EditRestrictions option, each forbidding one kind of edit drag. For example,
// 5 forbids scaling and object moves.
constexpr uint32_t kNoScaling = 1;
constexpr uint32_t kNoRotation = 2;
constexpr uint32_t kNoObjectMoves = 4;
constexpr uint32_t kNoNodeMoves = 8;
// A selection narrower or lower than this many window pixels is rotated from its markers rather
// than scaled.
constexpr double kSmallBoxPixels = 2.0;

// Outline paths are in window pixels, so they are offset by the window's place on the surface they
// are drawn on.
TPointI Origin(const TMapView& view) {
  const TRectI window = WindowRect(view);
  return {window.left, window.top};
}

// A closed window path of a map box: four corners with the first one repeated.
std::vector<TPointI> RectanglePath(const TRectD& box, const TViewTransform& window) {
  auto pixel = [&](double x, double y) {
    const PvPoint p = window.ToPixel(x, y);
    return TPointI{p.x, p.y};
  };
  const TPointI a = pixel(box.xmin, box.ymax), b = pixel(box.xmax, box.ymax), c = pixel(box.xmax, box.ymin),
                d = pixel(box.xmin, box.ymin);
  return {a, b, c, d, a};
}

TPointD Shaped(const TLayer& layer, TPointD p, TOutlineShape shape) {
  switch (shape) {
    case TOutlineShape::kScaled: return ScaledPoint(layer, p);
    case TOutlineShape::kRotated: return RotatedPoint(layer, p);
    default: return p;
  }
}

// Only two opposite corners are shaped and then ordered by min and max, so a rotated box stays
// axis-aligned.
TRectD ShapedBox(const TLayer& layer, const TRectD& box, TOutlineShape shape) {
  const TPointD a = Shaped(layer, {box.xmin, box.ymin}, shape), b = Shaped(layer, {box.xmax, box.ymax}, shape);
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// k is window pixels per map unit. For example, at k 10 a box 0.15 units wide spans 1.5 pixels and
// counts as small. Returns false when the layer gives no selection box.
bool SelectionIsSmall(TLayer& layer, double k) {
  TRectD box;
  if (!SelectionBox(layer, box)) return false;
  return (box.xmax - box.xmin) * k < kSmallBoxPixels || (box.ymax - box.ymin) * k < kSmallBoxPixels;
}

// The drag state a press on a selection marker starts (0: none).
int32_t MarkerDrag(TMapView& view, TLayer& layer, bool node, bool alt, TPointD at) {
  // A node marker whose moves are forbidden falls through to the rotation and scaling checks. A
  // forbidden rotation falls through to scaling.
  const uint32_t r = view.Options().EditRestrictions;
  if (node && !(r & kNoNodeMoves)) return kMovingNode;
  if ((alt || SelectionIsSmall(layer, view.Transform().k)) && !(r & kNoRotation))
    return StartRotation(layer, at, r) ? kRotatingSelection : kIdle;
  if (!(r & kNoScaling)) {
    StartScaling(layer, at, r);
    return kScalingSelection;
  }
  return kIdle;
}

// The two segments that meet at the current node, the pointer in its place.
std::vector<std::vector<TPointI>> NodePaths(TMapView& view, TLayer& layer, PvPoint pointer) {
  const TFeatureM* object = layer.NodeEdit().editObj;
  // Empty when no object is node-edited or its part or vertex index is out of range.
  if (!object || layer.NodeEdit().editPart < 0 || layer.NodeEdit().editPart >= object->partCount()) return {};
  const TPartM& part = object->parts[layer.NodeEdit().editPart];
  const int32_t n = part.count(), j = layer.NodeEdit().editVertex;
  if (n < 2 || j < 0 || j >= n) return {};
  auto pixel = [&](int32_t i) {
    const PvPoint p = view.Transform().ToPixel(part.points[i].x, part.points[i].y);
    return TPointI{p.x, p.y};
  };
  const TPointI at{pointer.x, pointer.y};
  // An area part's first and last points are handled as one node, so its neighbours are points n-2
  // and 1. For example, n 5 and j 0 give point 3, the pointer, then point 1.
  const bool ringEnd = IsAreaType(object->type) && (j == 0 || j == n - 1);
  if (ringEnd) return {{pixel(n - 2), at, pixel(1)}};
  if (j == 0) return {{at, pixel(1)}};
  if (j == n - 1) return {{pixel(n - 2), at}};
  return {{pixel(j - 1), at, pixel(j + 1)}};
}

// The moved object, alone in the selection, becomes a hole of an enclosing
// region drawn with the same pen and brush.
void MergeMoved(TLayer& layer) {
  // Only a lone moved area is merged, and only into an enclosing area with equal pen and brush.
  // Its selection mark is set to 0 before the merge.
  if (layer.Content().selection.size() != 1) return;
  TFeatureM& moved = *layer.Content().selection.front();
  TFeatureM* region = nullptr;
  int32_t part = 0;
  if (!IsAreaType(moved.type) || !FindEnclosingRegion(layer, moved, region, part)) return;
  if (!IsAreaType(region->type) || region->pen != moved.pen || region->brush != moved.brush) return;
  layer.MarkObjSelected(moved, 0);
  MergeIntoRegion(layer, moved, *region, part);
}

}  // namespace

// Relies on the drag states from kMovingSelection to kMovingNode being consecutive values.
bool IsEditDrag(int32_t dragState) { return dragState >= kMovingSelection && dragState <= kMovingNode; }

std::vector<std::vector<TPointI>> SelectionPaths(TLayer& layer, const TViewTransform& window, TOutlineShape shape) {
  std::vector<std::vector<TPointI>> paths;
  for (TFeatureM* object : layer.Content().selection) {
    // Relies on FT_POLYLINE..FT_ELLIPSE being consecutive. Other types, and every object in the
    // label-edit state, get a box: the label's, the symbol's for points, or the object's own.
    const bool lineOrArea = object->type >= FT_POLYLINE && object->type <= FT_ELLIPSE;
    if (layer.NodeEdit().labelEdit || !lineOrArea) {
      const TRectD box = layer.NodeEdit().labelEdit ? GetLabelRect(layer, *object)
                         : IsPointType(object->type) ? GetSymbolRect(layer, *object)
                                                     : object->box;
      paths.push_back(RectanglePath(ShapedBox(layer, box, shape), window));
      continue;
    }
    // Each part becomes its own path, shaped point by point, so scaled or rotated outlines follow
    // the real geometry.
    for (const TPartM& part : object->parts) {
      std::vector<TPointI>& path = paths.emplace_back();
      path.reserve(part.points.size());
      for (const TPointD& p : part.points) {
        const TPointD q = Shaped(layer, p, shape);
        const PvPoint pixel = window.ToPixel(q.x, q.y);
        path.push_back({pixel.x, pixel.y});
      }
    }
  }
  return paths;
}

void StartEditDrag(TMapView& view, int32_t shift, PvPoint point) {
  TLayer* layer = view.EditLayer();
  if (!layer) return;
  TMouseState& m = view.Mouse();
  const uint32_t r = view.Options().EditRestrictions;
  const bool alt = shift & kAltKey, ctrl = shift & kCtrlKey, shiftKey = shift & kShiftKey;
  const TPointD at = view.Transform().ToMap(point.x, point.y);
  // The press pixel is kept for the move offset and for the click test on release.
  layer->NodeEdit().editPress = {point.x, point.y};
  int32_t node = 0;
  if (HitSelMarker(*layer, point.x, point.y, node)) {
    m.dragState = MarkerDrag(view, *layer, node != 0, alt, at);
  } else if (!shiftKey && !ctrl && !(r & kNoObjectMoves) && SelectedObjUnder(*layer, point.x, point.y, alt)) {
    m.dragState = kMovingSelection;
  } else if (alt && !(r & kNoObjectMoves)) {
    if (layer->ClearSelection()) m.clearedAtPress = true;
    if (SelObjByPt(*layer, point.x, point.y, 0, 0)) m.dragState = kMovingSelection;
  }
  // Only a move sets its paths once and later shifts them. Scaling and rotation rebuild theirs on
  // every pointer move.
  if (m.dragState == kMovingSelection)
    m.outline.SetPaths(SelectionPaths(*layer, view.Transform(), TOutlineShape::kAsIs));
  EndStaleNodeEdit(*layer);
}

void MoveEditOutline(TMapView& view, PvPoint pointer) {
  TLayer* layer = view.EditLayer();
  TMouseState& m = view.Mouse();
  if (!layer) return;
  const uint32_t r = view.Options().EditRestrictions;
  const TPointD at = view.Transform().ToMap(pointer.x, pointer.y);
  if (m.dragState == kMovingNode) {
    m.outline.Replace(WindowSurface(view), Origin(view), NodePaths(view, *layer, pointer));
  } else if (layer->NodeEdit().editObj) {
    return;  // no outline while an object's nodes are edited
  } else if (m.dragState == kMovingSelection) {
    // The move outline is not rebuilt, only shifted by the pointer's pixel offset from the press.
    m.outline.Show(WindowSurface(view), Origin(view),
                   {pointer.x - layer->NodeEdit().editPress.x, pointer.y - layer->NodeEdit().editPress.y});
  } else if (m.dragState == kScalingSelection) {
    // The layer's scaling figures are updated first, because SelectionPaths with kScaled reads
    // them. Rotation below works the same way.
    ScaleTowards(*layer, at, r);
    m.outline.Replace(WindowSurface(view), Origin(view),
                      SelectionPaths(*layer, view.Transform(), TOutlineShape::kScaled));
  } else if (m.dragState == kRotatingSelection) {
    RotateTowards(*layer, at, r);
    m.outline.Replace(WindowSurface(view), Origin(view),
                      SelectionPaths(*layer, view.Transform(), TOutlineShape::kRotated));
  }
  PresentBand(view);
}

void EraseEditOutline(TMapView& view) {
  TMouseState& m = view.Mouse();
  if (!m.outline.Shown()) return;
  m.outline.Erase(WindowSurface(view), Origin(view));
  PresentBand(view);
}

void FinishEditDrag(TMapView& view, int32_t shift, PvPoint release) {
  TMouseState& m = view.Mouse();
  // The outline is erased before anything changes, so its XOR lands on the same pixels it was
  // drawn on.
  EraseEditOutline(view);
  TLayer* layer = view.EditLayer();
  const int32_t state = m.dragState;
  if (!layer) return;
  const uint32_t r = view.Options().EditRestrictions;
  const TPointD at = view.Transform().ToMap(release.x, release.y);
  const bool alt = shift & kAltKey;
  if (state == kMovingSelection) {
    // A release on the press pixel counts as a click and goes to node editing instead of a move.
    if (release.x == layer->NodeEdit().editPress.x && release.y == layer->NodeEdit().editPress.y) {
      NodeEditClick(*layer, release.x, release.y, (shift & kCtrlKey) != 0, alt);
    } else if (!layer->NodeEdit().editObj) {
      const double k = view.Transform().k;
      // Pixels become map units by dividing by k, and y is negated because window rows grow
      // downward. For example, 20 pixels right and 10 down at k 10 moves by (2, -1).
      MoveSelection(*layer, (release.x - layer->NodeEdit().editPress.x) / k, (layer->NodeEdit().editPress.y - release.y) / k);
      if (alt) MergeMoved(*layer);
    }
  } else if (state == kScalingSelection && !layer->NodeEdit().editObj) {
    // The release point is applied once more, so the result matches where the pointer was let go.
    ScaleTowards(*layer, at, r);
    ScaleSelection(*layer);
  } else if (state == kRotatingSelection && !layer->NodeEdit().editObj) {
    RotateTowards(*layer, at, r);
    RotateSelection(*layer);
  } else if (state == kMovingNode) {
    MoveNode(*layer, at);
  }
  view.FullReDraw();
}

void NodeModeClick(TMapView& view, PvPoint release) {
  TLayer* layer = view.EditLayer();
  // Redraws only when a node was inserted.
  if (layer && NodeInsertClick(*layer, release.x, release.y)) view.FullReDraw();
}

}  // namespace polvex
