// Shapes drawn with the mouse on the edit layer.
#include "kernel/view/editing/shape_creation.h"

#include "kernel/model/geometry/geometry_objects.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/patterns/layer_special_figures.h"
#include "kernel/model/geometry/region_merge.h"
#include "kernel/model/objects/shape_creation.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/geometry/track_thinning.h"
#include "kernel/view/map_view/event_channel.h"
#include "kernel/view/map_view.h"
#include "kernel/view/drawing/render_layers.h"
#include "kernel/view/drawing/window_blit.h"
#include "kernel/view/editing/shape_bands.h"
#include "kernel/view/mouse/mouse_band.h"
#include "kernel/view/mouse/mouse_modes.h"
#include "platform/canvas.h"

namespace polvex {

using namespace mouse;

namespace {

// This bit of EventMask lets EV_OBJECT_CREATED through.
constexpr uint32_t kEventCreated = 8;

// This relies on every creation state lying between kLineDrag and kPointPending in the
// enumeration.
bool IsCreationState(int32_t state) { return state >= kLineDrag && state <= kPointPending; }
bool IsFreehand(int32_t state) { return state == kFreehandLineDrag || state == kFreehandRegionDrag; }

void SendCreated(TMapView& view, int32_t objectId) {
  if (view.Options().EventMask & kEventCreated) view.SendEvent(EV_OBJECT_CREATED, objectId);
}

// An area drawn inside a region of the layer becomes its hole; the id left
// for the host: the object's, or -1 when it was merged away.
int32_t MergeOrKeep(TMapView& view, TLayer& layer, TFeatureM& object) {
  // The id is read first, because the object may not survive the merge.
  const int32_t objectId = object.id;
  TFeatureM* region = nullptr;
  int32_t part = 0;
  // A region merge is skipped when the NoRegionMerge option is set, when the object is not an
  // area, or when no region encloses it. Otherwise part receives the part of the enclosing region.
  if (view.Options().NoRegionMerge || !IsAreaType(object.type) || !FindEnclosingRegion(layer, object, region, part))
    return objectId;
  MergeIntoRegion(layer, object, *region, part);
  return -1;
}

// The layer id, pen and brush are left as they are; only the clicked line and the track are
// cleared.
void ResetCreation(TCreationState& c) {
  c.lineId = -1;
  c.track.clear();
}

// The anchor and the release point as the edit restrictions constrain them.
void ConstrainedCorners(const TMapView& view, PvPoint& anchor, PvPoint& pointer) {
  // The anchor always comes from the mouse state, so whatever value the caller passes in is
  // replaced.
  anchor = view.Mouse().anchorPoint;
  ConstrainCorners(view.Options().EditRestrictions, anchor, pointer);
}

TFeatureM* BuildFreehand(TMapView& view, TLayer& layer, int32_t state) {
  const std::vector<TPointI> kept = ThinTrack(view.Mouse().creation.track);
  // The thinned track needs at least two pixels to become an object.
  if (kept.size() < 2) return nullptr;
  std::vector<TPointD> points;
  points.reserve(kept.size() + 1);
  // Each pixel of the track is converted to map coordinates.
  for (const TPointI& p : kept) points.push_back(view.Transform().ToMap(p.x, p.y));
  return CreatePolyObj(layer, points, nullptr, state == kFreehandRegionDrag ? FT_REGION : FT_POLYLINE);
}

// The object a finished drag makes; null when the drag makes none.
TFeatureM* BuildDragged(TMapView& view, TLayer& layer, int32_t state, PvPoint release) {
  const TMouseState& m = view.Mouse();
  const PvPoint anchor = m.anchorPoint;
  // Rectangles, ellipses and arcs need the release to differ from the anchor in both x and y.
  // Anchor (5,5) with release (5,9) makes a line but no rectangle.
  const bool spans = release.x != anchor.x && release.y != anchor.y;
  const int32_t arcPoints = view.Options().ArcPoints;
  PvPoint a = anchor, b = release;
  switch (state) {
    case kLineDrag:
      if (release.x == anchor.x && release.y == anchor.y) return nullptr;
      // The line, rectangle, ellipse and arc are given window pixels; only the point is converted
      // to map coordinates first.
      return CreateLineFea(layer, anchor.x, anchor.y, FT_POLYLINE, release.x, release.y);
    case kRectangleDrag:
      if (!spans) return nullptr;
      ConstrainedCorners(view, a, b);
      return CreateRectFea(layer, a.x, a.y, b.x, b.y);
    case kEllipseDrag:
      if (!spans) return nullptr;
      ConstrainedCorners(view, a, b);
      return CreateEllipseFea(layer, a.x, a.y, b.x, b.y, arcPoints);
    case kArcDrag:
      if (!spans) return nullptr;
      // The arc ignores the edit restrictions.
      return CreateArcFea(layer, anchor.x, anchor.y, release.x, release.y, arcPoints);
    case kPointPending: {
      const TPointD at = view.Transform().ToMap(release.x, release.y);
      return CreatePointFea(layer, nullptr, at.x, at.y);
    }
    case kFreehandLineDrag:
    case kFreehandRegionDrag:
      return BuildFreehand(view, layer, state);
    default:
      return nullptr;
  }
}

}  // namespace

void StartCreation(TMapView& view, PvPoint point) {
  TMouseState& m = view.Mouse();
  m.anchorPoint = point;
  m.anchorMap = view.Transform().ToMap(point.x, point.y);
  // The layer id is set to −1 first, so that a press with no edit layer records none. That return
  // also leaves dragState unchanged.
  ResetCreation(m.creation);
  m.creation.layerId = -1;
  TLayer* layer = view.EditLayer();
  if (!layer) return;
  const int32_t state = CreationStateOf(view.Mode());
  // The layer's id is recorded so that CreationLayerHolds can detect a changed edit layer.
  m.creation.layerId = layer->GetLayId();
  m.creation.freehandLast = {point.x, point.y};
  // The first point of a shape shows as one inverted pixel until the band follows.
  if (state != kIdle && state != kPointPending) {
    ShowBand(view, {point});
    PresentBand(view);
    m.noObjectYet = true;
    m.creation.pen = GetDrawPen(*layer);
    m.creation.brush = GetDrawBrush(*layer);
    // The track starts with the pixel that was pressed.
    m.creation.track.push_back({point.x, point.y});
  }
  m.dragState = state;
}

bool CreationLayerHolds(const TMapView& view) {
  const TMouseState& m = view.Mouse();
  // Outside the creation states there is no shape whose layer could be lost.
  if (!IsCreationState(m.dragState)) return true;
  const TLayer* layer = view.EditLayer();
  // The layer's id is compared, not its pointer.
  return layer && layer->GetLayId() == m.creation.layerId;
}

void CancelCreation(TMapView& view) {
  TMouseState& m = view.Mouse();
  const bool freehand = IsFreehand(m.dragState);
  EraseBand(view, !freehand);
  if (freehand) view.FullDraw();  // wipes the track's pen strokes
  // For a line built by clicks, the host is sent a length of zero.
  if (m.dragState == kClickedLine) SendLengthEvent(view, 0.0);
  ResetCreation(m.creation);
  m.dragState = kIdle;
  m.noObjectYet = false;
  m.pressTracked = false;
  // The press is marked as consumed, so the rest of the mouse handling sees it as already dealt
  // with.
  m.consumed = true;
}

std::vector<PvPoint> ShapeBandDots(const TMapView& view, PvPoint pointer) {
  const TMouseState& m = view.Mouse();
  PvPoint a = m.anchorPoint, b = pointer;
  // The number of dots is limited by the room in the band.
  const size_t capacity = BandCapacity(view);
  switch (m.dragState) {
    case kRectangleDrag:
      ConstrainedCorners(view, a, b);
      return XorBuffer::RectangleDots(a, b, capacity);
    case kEllipseDrag:
      ConstrainedCorners(view, a, b);
      return EllipseBandDots(a, b, capacity);
    case kArcDrag:
      // The arc band is not constrained.
      return ArcBandDots(a, b, capacity);
    default:
      return {};
  }
}

void ExtendTrack(TMapView& view, PvPoint point) {
  TMouseState& m = view.Mouse();
  TCreationState& c = m.creation;
  // The track ends where the band has no room left.
  if (c.track.size() >= BandCapacity(view)) return;
  c.track.push_back({point.x, point.y});
  ShowBand(view, {point});
  // Without a window surface, only the band pixel is shown, but the segment's start still moves
  // on.
  if (QImage* surface = WindowSurface(view)) {
    const TRectI window = WindowRect(view);
    // Band points are relative to the window; the surface is drawn in its own coordinates, so the
    // window origin is added.
    const QPoint origin(window.left, window.top);
    platform::Canvas canvas(surface);
    const TSpecialPen pen{c.pen.color, c.pen.pattern, c.pen.width};
    DrawSpecialLine(*view.EditLayer(), canvas, QPoint(c.freehandLast.x, c.freehandLast.y) + origin,
                    QPoint(point.x, point.y) + origin, pen);
  }
  c.freehandLast = {point.x, point.y};
  PresentBand(view);
}

void AddClickPoint(TMapView& view, PvPoint point) {
  TMouseState& m = view.Mouse();
  // This requires an edit layer.
  TLayer& layer = *view.EditLayer();
  if (m.noObjectYet) {
    const TFeatureM* line =
        CreateLineFea(layer, m.anchorPoint.x, m.anchorPoint.y, FT_POLYLINE, point.x, point.y);
    // If creating the line fails, lineId is −1, and the next click finds no line and cancels the
    // shape.
    m.creation.lineId = line ? line->id : -1;
  } else {
    TFeatureM* line = layer.GetObjById(m.creation.lineId);
    const TPointD at = view.Transform().ToMap(point.x, point.y);
    // The line's object is gone or is no line any more: the line ends here.
    if (!line || !AppendPoint(layer, *line, at.x, at.y)) {
      CancelCreation(view);
      view.FullReDraw();
      return;
    }
  }
  // Only the grown line is drawn; the window then takes it from the bitmap.
  if (DrawNewestObject(view, layer))
    view.FullDraw();
  else
    view.FullReDraw();
  m.noObjectYet = false;
  // The clicked point becomes the new anchor, so the band starts from the last vertex.
  m.anchorPoint = point;
  m.anchorMap = view.Transform().ToMap(point.x, point.y);
}

void FinishClickedLine(TMapView& view) {
  TMouseState& m = view.Mouse();
  TLayer* layer = view.EditLayer();
  // The line is looked up before ResetCreation clears lineId.
  TFeatureM* line = layer ? layer->GetObjById(m.creation.lineId) : nullptr;
  ResetCreation(m.creation);
  if (!line) return;
  int32_t created = line->id;
  if (view.Mode() == kRegionByClicks && line->type == FT_POLYLINE) {
    // In the region mode, the polyline is turned into a region: type, brush, own style and a
    // closed ring. Then it may be merged into an enclosing region.
    line->type = FT_REGION;
    NoteObjectsChanged(*layer);
    line->brush = layer->Styles().drawBrush;
    SetOwnDrawStyle(*layer, *line);
    CloseRing(*layer, *line);
    // created becomes −1 when the region was merged away, and that −1 is what gets announced.
    created = MergeOrKeep(view, *layer, *line);
  }
  view.FullReDraw();
  SendCreated(view, created);
}

void FinishShapeDrag(TMapView& view, PvPoint release) {
  TMouseState& m = view.Mouse();
  const int32_t state = m.dragState;
  // The band is erased and the state set to idle before the object is built. BuildDragged still
  // reads the anchor from the mouse state.
  EraseBand(view, false);
  m.dragState = kIdle;
  TLayer* layer = view.EditLayer();
  // Without an edit layer, nothing is built.
  TFeatureM* made = layer ? BuildDragged(view, *layer, state, release) : nullptr;
  ResetCreation(m.creation);
  if (!made) {
    view.FullReDraw();
    return;
  }
  const int32_t created = MergeOrKeep(view, *layer, *made);
  view.FullReDraw();
  SendCreated(view, created);
}

double GetLengthPartiallyCreatedObj(const TMapView& view) {
  const TMouseState& m = view.Mouse();
  const TLayer* layer = view.EditLayer();
  // Before the second click there is no line object yet.
  if (!layer || m.noObjectYet) return 0.0;
  const TFeatureM* line = layer->FindObjById(m.creation.lineId);
  return line ? ObjLength(*line) : 0.0;
}

}  // namespace polvex
