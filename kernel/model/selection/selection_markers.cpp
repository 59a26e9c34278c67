/*
 * Computes where selection markers of a layer's selected objects go and draws or hit-tests them in
 * window pixels. MarkerSpots is shared by drawing and hit testing, so both always agree on the
 * spots: the nodes of a node-edited object, symbol or label corners, a single segment's ends, or
 * box corners. Only node spots carry a part and vertex, which lets the current node get its own
 * marker and lets a hit on it set the layer's edit part and vertex. Spots whose pixel is not
 * finite are skipped before any rounding to integers.
 */
#include "kernel/model/selection/selection_markers.h"

#include <QColor>
#include <QPainter>
#include <QTransform>

#include <cmath>

#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/layer/view_services.h"
#include "platform/canvas.h"

namespace polvex {

namespace {

// The marker image is placed 2 pixels up and left of the node's pixel, the current-node image 3.
constexpr int32_t kNodeOffset = 2;
constexpr int32_t kCurNodeOffset = 3;
// The hit box is 7 pixels square: for a marker at x = 100, clicks at 97 through 103 hit.
constexpr int32_t kHitBefore = 3;  // a marker covers mx - 3 up to, not including, mx + 4
constexpr int32_t kHitAfter = 4;


void AddCorners(std::vector<TMarkerSpot>& spots, const TRectD& r) {
  for (const TPointD corner : {TPointD{r.xmin, r.ymin}, TPointD{r.xmax, r.ymin}, TPointD{r.xmax, r.ymax},
                               TPointD{r.xmin, r.ymax}})
    spots.push_back({corner});
}

void AddNodes(std::vector<TMarkerSpot>& spots, const TFeatureM& object) {
  for (int32_t p = 0; p < object.partCount(); ++p) {
    const TPartM& part = object.parts[p];
    // An area's last point repeats its first, so it gets no marker of its own.
    const int32_t count = IsAreaType(object.type) ? part.count() - 1 : part.count();
    for (int32_t v = 0; v < count; ++v) spots.push_back({part.points[v], p, v});
  }
}

// A one-part line of two points shows its two ends rather than box corners.
bool IsSingleSegment(const TFeatureM& object) { return object.partCount() == 1 && object.parts[0].count() == 2; }

// The image with the colour of its bottom-left pixel left out.
QImage WithoutKeyColour(const QImage& image) {
  QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
  // The bottom-left pixel's colour is the key; every pixel equal to it becomes fully transparent.
  const QRgb key = keyed.pixel(0, keyed.height() - 1);
  for (int y = 0; y < keyed.height(); ++y)
    for (int x = 0; x < keyed.width(); ++x)
      if (keyed.pixel(x, y) == key) keyed.setPixel(x, y, qRgba(0, 0, 0, 0));
  return keyed;
}

// The painter's whole surface in its own coordinates (empty when it has none).
QRect PainterWindow(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  if (!device) return {};
  bool invertible = false;
  // Inverting the device transform maps the device's pixel rectangle into the painter's
  // coordinates; a non-invertible one gives an empty window.
  const QTransform toUser = painter.deviceTransform().inverted(&invertible);
  if (!invertible) return {};
  return toUser.mapRect(QRectF(0, 0, device->width(), device->height())).toAlignedRect();
}

// The marker image with its top left corner at (left, top); nothing when it
// would not meet the window, where its corner may not even fit an int.
void DrawMarkerImage(TLayer& layer, int64_t left, int64_t top, bool current) {
  const QImage* image = ViewNodeBitmap(layer.View(), current);
  if (!image || !layer.DrawContext().canvas) return;
  QPainter* painter = layer.DrawContext().canvas->OwnPainter();
  if (!painter) return;
  const QRect window = PainterWindow(*painter);
  // Compared in 64 bits, so the narrowing to int below happens only for an image that meets the
  // window.
  if (window.isEmpty() || left + image->width() <= window.left() || left > window.right() ||
      top + image->height() <= window.top() || top > window.bottom())
    return;
  // Only the current-node image has its key colour removed.
  painter->drawImage(QPoint(static_cast<int>(left), static_cast<int>(top)),
                     current ? WithoutKeyColour(*image) : *image);
}

// Whether the map point has a pixel at all: infinite or undefined coordinates
// have none, however they would round.
bool HasPixel(const TViewTransform& t, const TPointD& at) {
  const TPointD pixel = t.ToPixelExact(at.x, at.y);
  return std::isfinite(pixel.x) && std::isfinite(pixel.y);
}

}  // namespace

std::vector<TMarkerSpot> MarkerSpots(TLayer& layer, TFeatureM& object) {
  std::vector<TMarkerSpot> spots;
  const bool edited = layer.NodeEdit().editObj == &object;
  // Order matters: node editing comes before label editing, which comes before the plain cases;
  // only a node-edited object of type FT_TEXT or above gets node spots.
  if (edited && object.type >= FT_TEXT)
    AddNodes(spots, object);
  else if (edited)
    AddCorners(spots, GetSymbolRect(layer, object));
  else if (layer.NodeEdit().labelEdit)
    AddCorners(spots, GetLabelRect(layer, object));
  else if (IsSingleSegment(object))
    for (const TPointD& end : object.parts[0].points) spots.push_back({end});
  else
    AddCorners(spots, IsPointType(object.type) ? GetSymbolRect(layer, object) : object.box);
  return spots;
}

void DrawSelMarkers(TLayer& layer) {
  for (TFeatureM* object : layer.Content().selection) DrawObjMarkers(layer, *object);
}

void DrawObjMarkers(TLayer& layer, TFeatureM& object) {
  const TViewTransform& t = layer.DrawContext().transform;
  for (const TMarkerSpot& spot : MarkerSpots(layer, object)) {
    if (!HasPixel(t, spot.at)) continue;
    const PvPoint pixel = t.ToPixel(spot.at.x, spot.at.y);
    // A spot from AddNodes matching the layer's edit part and vertex draws the current-node
    // marker.
    if (spot.part >= 0 && spot.part == layer.NodeEdit().editPart && spot.vertex == layer.NodeEdit().editVertex)
      DrawCurNodeMarker(layer, pixel.x, pixel.y);
    else
      DrawNodeMarker(layer, pixel.x, pixel.y);
  }
}

void DrawNodeMarker(TLayer& layer, int32_t x, int32_t y) {
  DrawMarkerImage(layer, int64_t{x} - kNodeOffset, int64_t{y} - kNodeOffset, false);
}

void DrawCurNodeMarker(TLayer& layer, int32_t x, int32_t y) {
  DrawMarkerImage(layer, int64_t{x} - kCurNodeOffset, int64_t{y} - kCurNodeOffset, true);
}

int HitSelMarker(TLayer& layer, int32_t x, int32_t y, int32_t& node) {
  node = 0;
  // No marker can be hit while a label is being edited.
  if (layer.NodeEdit().labelEdit) return 0;
  // Uses the view's window transform, since the click point is in window pixels.
  const TViewTransform t = ViewWindowTransform(layer.View());
  for (TFeatureM* object : layer.Content().selection) {
    for (const TMarkerSpot& spot : MarkerSpots(layer, *object)) {
      if (!HasPixel(t, spot.at)) continue;
      const PvPoint m = t.ToPixel(spot.at.x, spot.at.y);
      const int64_t dx = int64_t{x} - m.x, dy = int64_t{y} - m.y;
      if (dx < -kHitBefore || dx >= kHitAfter || dy < -kHitBefore || dy >= kHitAfter) continue;
      // A node hit makes that node current; a corner or end hit still gives 1 but leaves node 0.
      if (spot.part >= 0) {
        layer.NodeEdit().editPart = spot.part;
        layer.NodeEdit().editVertex = spot.vertex;
        node = 1;
      }
      // The first marker hit, in selection order and then spot order, ends the search.
      return 1;
    }
  }
  return 0;
}

}  // namespace polvex
