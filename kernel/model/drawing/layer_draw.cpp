// A layer's drawing pass: visibility at the current scale, the order in which
// objects are visited, the host's drawing callbacks.
#include <QPainter>

#include "kernel/model/layer.h"
#include "kernel/model/layer/layer_anchors.h"
#include "kernel/model/rasters/raster_draw.h"
#include "kernel/model/thematic/scale_thematic.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/objects/user_ids.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

// The drawing surface in map units.
TRectD SurfaceExtent(const TLayerDrawContext& c) {
  // The transform is copied so that a zero, negative or NaN scale can be replaced with 1 for this
  // rectangle alone; the context keeps its own value.
  TViewTransform t = c.transform;
  if (!(t.k > 0)) t.k = 1.0;
  // The rectangle is built as (left, bottom, right, top) from the map points of pixel (0,
  // surfaceHeight) and pixel (surfaceWidth, 0), the corners that a top-down pixel grid puts at the
  // map's lower left and upper right.
  const TPointD bottomLeft = t.ToMap(0, c.surfaceHeight);
  const TPointD topRight = t.ToMap(c.surfaceWidth, 0);
  return {bottomLeft.x, bottomLeft.y, topRight.x, topRight.y};
}

// Geometry classes in the order a by-class pass draws them: areas and pictures,
// then texts and lines, then points.
int DrawClass(int32_t type) { return type >= FT_REGION ? 0 : type >= FT_TEXT ? 1 : 2; }

}  // namespace

int TLayer::IsVisibleLay() const {
  // A hidden layer stays hidden at any scale, and with scale limits off any scale shows it.
  if (param.visible == 0) return 0;
  if (param.scaleLimitsOn == 0) return 1;
  double lower = param.scaleMin, upper = param.scaleMax;
  // Limits given as shown widths are first turned into scale factors for this surface's width, so
  // that they can be compared with k.
  if (drawContext.scaleAsWidth) {
    lower = InvertScale(lower, drawContext.surfaceWidth);
    upper = InvertScale(upper, drawContext.surfaceWidth);
  }
  const double k = drawContext.transform.k;
  // Both bounds are inclusive, and a NaN k fails both comparisons and hides the layer.
  return (lower <= k && k <= upper) ? 1 : 0;
}

void TLayer::PrepareDraw() {
  // Each pass takes the context's current transform and extent, so a view change reaches the
  // drawing only through the next PrepareDraw.
  drawPass.transform = drawContext.transform;
  drawPass.extent = SurfaceExtent(drawContext);
  // Clearing the remembered record numbers and type makes SelectObjPen, SelectObjBrush and
  // DrawPointObj set the canvas up again for the first object, rather than trusting what an
  // earlier pass left there.
  lastPenBmp = lastBrushBmp = lastSymbBmp = -1;
  lastType = -1;
  ApplyScaleRangeForPass(*this);
}

template <class Visit>
void TLayer::VisitInDrawOrder(Visit visit) {
  const bool reverse = param.reverseOrder != 0;
  const bool selectedLast = param.selectedLast != 0;
  const int passes = param.drawByClass ? 3 : 1;
  auto walk = [&](auto& list, bool onlySelected) {
    for (int pass = 0; pass < passes; ++pass) {
      const size_t n = list.size();
      for (size_t i = 0; i < n; ++i) {
        TFeatureM& object = *list[reverse ? n - 1 - i : i];
        // Classes are tested only when drawByClass asks for three passes: pass 0 takes areas and
        // pictures, pass 1 texts and lines, pass 2 points. Reverse order applies within each pass.
        if (passes > 1 && DrawClass(object.type) != pass) continue;
        // With selectedLast, the walk over objects skips selected objects and the walk over the
        // selection keeps only selected ones, so selected objects are drawn after all the others.
        if (selectedLast && (object.selected != 0) != onlySelected) continue;
        visit(object);
      }
    }
  };
  walk(objects, false);
  if (selectedLast) walk(selection, true);
}

void TLayer::Draw() {
  if (!drawContext.canvas) return;
  // The store is unmapped here and again at the end when it is found cut, so a cut from an earlier
  // pass is cleared first.
  UnmapGeometryStoreIfCut(*this);
  PrepareDraw();
  // A raster layer is drawn by DrawRaster and never reaches the object walk.
  if (isRaster) {
    DrawRaster(*this);
    return;
  }
  // A store cut while it is drawn: what is left of the pass is not drawn, and
  // the store is unmapped at its end.
  VisitInDrawOrder([&](TFeatureM& object) {
    // Once the store reads as cut, every remaining visit returns at once, so the rest of the pass
    // draws nothing.
    if (!RectsMeet(object.box, drawPass.extent) || GeometryStoreReadCut(*this)) return;
    // cur is the object that DrawCurObj draws; it is reset after the walk so that no pointer into
    // the list outlives the pass.
    cur = &object;
    DrawCurObj();
  });
  cur = nullptr;
  UnmapGeometryStoreIfCut(*this);
}

void TLayer::DrawOnCanvas(platform::Canvas& target) {
  // The target canvas is used only for this Draw: the client rectangle is filled with the
  // background colour, and then the previous canvas is put back.
  platform::Canvas* const previous = drawContext.canvas;
  drawContext.canvas = &target;
  platform::GdiBrush& brush = target.Brush();
  brush.pattern = QImage();
  brush.style = platform::BrushStyle::Solid;
  brush.color = drawContext.background;
  target.FillRect(drawContext.clientRect.left, drawContext.clientRect.top, drawContext.clientRect.right,
                  drawContext.clientRect.bottom);
  // The solid fill changed the canvas brush, so the brush cache must not claim the last area brush
  // is still selected.
  lastBrushBmp = -1;
  Draw();
  drawContext.canvas = previous;
}

void TLayer::DrawLastObjAs(int32_t type) {
  if (!drawContext.canvas || objects.empty()) return;
  PrepareDraw();
  TFeatureM& last = *objects.back();
  // Only the last object in the list is drawn, and only when it meets the pass extent, with the
  // type given rather than its own.
  if (!RectsMeet(last.box, drawPass.extent)) return;
  cur = &last;
  DrawCurObjAs(type);
}

void TLayer::DrawLastObj() {
  if (!objects.empty()) DrawLastObjAs(objects.back()->type);
}

void TLayer::DrawCurObj() {
  if (cur) DrawCurObjAs(cur->type);
}

void TLayer::SetAddDrawFunction(TObjectDrawFn callback, int hostIds) {
  if (isRaster) return;
  // With host ids, the id cache is filled before any callback can receive uiId.
  if (hostIds) FillUICache(*this);
  drawCallbacks.object = callback;
  callbackGetsUI = hostIds ? 1 : 0;
}

bool TLayer::HasAddDrawFunctions() const {
  // Callbacks run only when the layer parameter allows them and at least one callback is set.
  return param.drawCallbacks != 0 && (drawCallbacks.layer || drawCallbacks.object);
}

void TLayer::CallAddDrawFunctions(int32_t layerIndex) {
  if (!HasAddDrawFunctions()) return;
  // Without a canvas, the callbacks receive a null painter.
  QPainter* painter = drawContext.canvas ? drawContext.canvas->HostPainter() : nullptr;
  if (drawCallbacks.layer) drawCallbacks.layer(drawContext.viewHandle, layerIndex, painter);
  if (!drawCallbacks.object) return;
  // The extent comes from the context rather than from drawPass, so the callbacks see the current
  // surface even without PrepareDraw.
  const TRectD extent = SurfaceExtent(drawContext);
  // By index: a callback that adds objects must not invalidate the walk.
  for (size_t i = 0; i < objects.size(); ++i) {
    const TFeatureM& object = *objects[i];
    if (object.state != 0 || object.type == FT_NONE || !RectsMeet(object.box, extent)) continue;
    int32_t column = 0, row = 0;
    double angle = 0;
    GetFeaDrawPoint(*this, object, column, row, angle);
    // The anchor pixel goes as column and row, and the last argument is always 0.
    drawCallbacks.object(drawContext.viewHandle, layerIndex, painter, callbackGetsUI ? object.uiId : object.id,
                         column, row, 0);
  }
}

}  // namespace polvex
