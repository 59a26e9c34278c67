// Drawing one object by its type: pen and brush selection with their caches,
// points, lines and areas.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "kernel/model/patterns/dib_sample.h"
#include "kernel/model/symbols/font_symbols.h"
#include "kernel/model/layer.h"
#include "kernel/model/patterns/layer_patterns.h"
#include "kernel/model/patterns/pen_pattern.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/canvas.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// With largeMap, a vertex whose pixel would round beyond this magnitude marks its part as
// overflowing.
constexpr double kSafePixelLimit = 65536.0;
// Areas below these vertex counts are drawn with one poly-polygon call.
constexpr int32_t kSingleCallVertices = 3000;
// A one-pixel pen allows a larger single call than the general limit.
constexpr int32_t kSingleCallVerticesThinPen = 16000;

// Clips a segment to the box (Liang-Barsky); false when nothing of it is inside.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY) {
  // The segment is P(t) = P0 + t·(dx, dy) for t in [0, 1], and each box edge gives p·t ≤ q. An
  // edge with p < 0 is entered, which raises t0; an edge with p > 0 is left, which lowers t1.
  // Example: x from -10 to 10 with lo = -1 gives p = -20, q = -9 and t = 0.45, so x0 becomes -10 +
  // 0.45·20 = -1.
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
  for (int i = 0; i < 4; ++i) {
    // A segment parallel to an edge is either wholly outside that edge (q < 0) or unbounded by it.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // The start is saved because x0 and y0 are overwritten before x1 and y1 are computed from it.
  const double sx = x0, sy = y0;
  x0 = sx + t0 * dx;
  y0 = sy + t0 * dy;
  x1 = sx + t1 * dx;
  y1 = sy + t1 * dy;
  return true;
}

void Report(TLayer& layer, const char* utf8) { layer.ShowError(platform::Utf8ToCp1251(utf8), "Error", platform::MB_OK); }

}  // namespace

QPoint TLayer::ToPixel(double x, double y) const {
  const PvPoint pixel = drawPass.transform.ToPixel(x, y);
  return QPoint(pixel.x, pixel.y);
}

void TLayer::DrawCurObjAs(int32_t type) {
  const TFeatureM& object = *cur;
  // Objects with a non-zero state and FT_NONE objects are never drawn. Pictures are handled before
  // the empty-parts test, so a picture without parts still reaches DrawPictureObj.
  if (object.state != 0 || type == FT_NONE) return;
  if (type == FT_PICTURE) {
    DrawPictureObj(*cur);
    lastType = type;
    return;
  }
  if (object.parts.empty()) return;
  // Lines and font or vector symbols need a pen, and a negative SelectObjPen result skips them.
  // Areas pick their pen in DrawPolygonAdv, after the brush.
  if (type < FT_REGION && type != FT_BITMAP_SYMBOL && type != FT_TEXT && SelectObjPen(object, type) < 0) return;
  switch (type) {
    case FT_POLYLINE:
    case FT_ARC: DrawPolyLinesAdv(object); break;
    case FT_SYMBOL:
    case FT_FONT_SYMBOL:
    case FT_BITMAP_SYMBOL: DrawPointObj(object, type); break;
    case FT_REGION:
    case FT_RECTANGLE:
    case FT_ELLIPSE: DrawPolygonAdv(object, type); break;
    case FT_TEXT: DrawTextObj(); break;
    default: break;  // multipoints are never drawn
  }
  // lastType is what the pen and symbol caches compare with next time.
  lastType = type;
}

int32_t TLayer::SelectObjPen(const TFeatureM& object, int32_t type) {
  const int32_t penBmp = PenRecord(*this, object);
  if (penBmp < 0) return -1;
  // The same record for the same type as the previous object means the pen is already on the
  // canvas.
  if (penBmp == lastPenBmp && type == lastType) return lastPenWidth;
  platform::GdiPen& pen = drawContext.canvas->Pen();
  const TIdPenBmp* record = FindPenBmp(*this, penBmp);
  // A missing record or style is reported, the canvas pen is left as it was, and lastPenWidth
  // keeps its earlier value.
  if (!record) {
    Report(*this, "Не найден p_IdPenBmp в Draw_PolyLinesAdv");
  } else if (const TIdPen* style = FindPen(*this, record->penId); !style) {
    Report(*this, "Не найден p_IdPen в Draw_PolyLinesAdv");
  } else if (!record->needsPattern) {
    // Only the low 16 bits of the style pattern are read, and the value 1 means a clear pen.
    const int32_t pattern = static_cast<int32_t>(style->pattern & 0xFFFF);
    pen.style = pattern == 1 ? platform::PenStyle::Clear : platform::PenStyle::Solid;
    // A record with arrows draws their body with the pen, in the colour its
    // special line would take.
    constexpr uint32_t kBlackRef = 0;
    pen.color = record->pattern && !SolidBodyKeepsColour(pattern) ? kBlackRef : style->color;
    pen.width = PenPixels(*style);
    lastPenWidth = pen.width;
  } else {
    // The pattern rasteriser draws the line, or the area's outline after the fill.
    pen.style = platform::PenStyle::Clear;
    // The pen itself draws nothing here, but its pixel width is still returned for the caller's
    // use, such as the single-call test in DrawPolygonAdv.
    lastPenWidth = PenPixels(*style);
  }
  lastPenBmp = penBmp;
  return lastPenWidth;
}

bool TLayer::SelectObjBrush(const TFeatureM& object) {
  const int32_t brushBmp = BrushRecord(*this, object);
  if (brushBmp < 0) return false;
  // Unlike the pen cache, the brush cache ignores the type.
  if (brushBmp == lastBrushBmp) return true;
  platform::Canvas& canvas = *drawContext.canvas;
  platform::GdiBrush& brush = canvas.Brush();
  const TIdBrushBmp* record = FindBrushBmp(*this, brushBmp);
  if (!record) {
    Report(*this, "Не найден p_IdBrushBmp в DrawPolygonAdv");
  } else if (record->needsBitmap) {
    // A pattern whose bitmap could not be made fills nothing.
    brush.pattern = record->pattern;
    brush.style = platform::BrushStyle::Clear;
  } else if (const TIdBrush* style = FindBrush(*this, record->brushId); !style) {
    Report(*this, "Не найден p_IdBrush в DrawPolygonAdv");
  } else {
    brush.pattern = QImage();
    brush.color = style->foreColor;
    // Every style from 8 needs a bitmap; one that reaches here is filled in the fore colour.
    brush.style = style->style >= 0 && style->style <= 7 ? static_cast<platform::BrushStyle>(style->style)
                                                         : platform::BrushStyle::Solid;
    // A hatch brush paints between its lines by the background mode, so the mode (transparent when
    // the style says 1) and the colour are set on the canvas too.
    if (brush.IsHatch()) {
      canvas.SetBackground(style->transparent == 1 ? platform::TRANSPARENT : platform::OPAQUE);
      canvas.SetBackgroundColor(style->backColor);
    }
  }
  // The record number is remembered even after a reported miss.
  lastBrushBmp = brushBmp;
  return true;
}

void TLayer::DrawPointObj(const TFeatureM& object, int32_t type) {
  const int32_t symbBmp = SymbRecord(*this, object);
  if (symbBmp < 0 || object.parts[0].points.empty()) return;
  const TPointD at = object.parts[0].points[0];
  if (GeometryStoreReadCut(*this)) return;
  // The symbol's first point must lie inside the pass extent, edges included, or the symbol is not
  // drawn.
  if (!(drawPass.extent.xmin <= at.x && at.x <= drawPass.extent.xmax && drawPass.extent.ymin <= at.y &&
        at.y <= drawPass.extent.ymax))
    return;
  const QPoint anchor = ToPixel(at.x, at.y);
  // likeLast is taken before lastSymbBmp is overwritten; it tells DrawFontSymbol that the previous
  // object used the same symbol record and type.
  const bool likeLast = symbBmp == lastSymbBmp && type == lastType;
  lastSymbBmp = symbBmp;
  const TIdSymbBmp* record = FindSymbBmp(*this, symbBmp);
  if (!record) return;
  platform::Canvas& canvas = *drawContext.canvas;
  if (record->picture) {
    // Picture symbols are copied into the context's pixel image when there is one, otherwise into
    // the canvas image. The canvas is flushed first so that its pending drawing lands before the
    // copy.
    QImage* target = drawContext.pixels ? drawContext.pixels : canvas.Image();
    if (!target) return;
    canvas.Flush();
    const double angle = object.Extras().symbolAngle;
    if (angle == 0)
      DrawDIBSmp(*record->picture, anchor.x() + record->dx, anchor.y() + record->dy, *target);
    else
      DrawDIBSmpRotated(*record->picture, anchor.x() + record->dx, anchor.y() + record->dy, -angle,
                        *target);
    return;
  }
  const TIdSymb* symbol = FindSymb(*this, record->symbId);
  if (!symbol) return;
  DrawFontSymbol(canvas, *symbol, param.relSymbolSize, anchor.x(), anchor.y(), object.Extras().symbolAngle, likeLast);
}

void TLayer::DrawPolyLinesAdv(const TFeatureM& object) {
  platform::Canvas& canvas = *drawContext.canvas;
  std::vector<QPoint>& points = drawPass.points;
  const TViewTransform& t = drawPass.transform;
  for (const TPartM& part : object.parts) {
    // Parts outside the extent are skipped, and the shared point buffer is cleared for each part.
    if (part.points.empty() || !RectsMeet(part.box, drawPass.extent)) continue;
    points.clear();
    bool overflow = false;
    for (const TPointD& p : part.points) {
      // Every vertex is still converted: overflow only sends the part to the clipping path below
      // instead of one Polyline.
      if (drawContext.largeMap && !t.RoundsWithin(p.x, p.y, kSafePixelLimit)) overflow = true;
      const PvPoint pixel = t.ToPixel(p.x, p.y);
      points.emplace_back(pixel.x, pixel.y);
    }
    if (GeometryStoreReadCut(*this)) return;
    const TIdPenBmp* record = FindPenBmp(*this, PenRecord(*this, object));
    if (!record) Report(*this, "Не найден p_IdPenBmp в Draw_PolyLinesAdv");
    const bool patterned = record && record->needsPattern;
    if (!overflow) {
      // A patterned record is drawn only by DrawPatternLine. Otherwise Polyline draws the line,
      // and DrawPatternLine is still called whenever a record exists.
      if (!patterned) canvas.Polyline(points);
      if (record) DrawPatternLine(*this, points, *record, true);
      continue;
    }
    // Far outside the pixel range: each segment clipped to the surface first.
    const double hiX = drawContext.surfaceWidth + 1.0, hiY = drawContext.surfaceHeight + 1.0;
    for (size_t i = 1; i < part.points.size(); ++i) {
      // Clipping works on unrounded pixel coordinates, so far vertices never pass through integer
      // pixels before they are cut.
      TPointD a = t.ToPixelExact(part.points[i - 1].x, part.points[i - 1].y);
      TPointD b = t.ToPixelExact(part.points[i].x, part.points[i].y);
      if (!ClipSegment(a.x, a.y, b.x, b.y, -1.0, hiX, hiY)) continue;
      const QPoint segment[] = {QPoint(TViewTransform::RoundPixel(a.x), TViewTransform::RoundPixel(a.y)),
                                QPoint(TViewTransform::RoundPixel(b.x), TViewTransform::RoundPixel(b.y))};
      if (patterned)
        DrawPatternLine(*this, segment, *record, false);
      else
        canvas.Polyline(segment);
    }
  }
}

void TLayer::DrawPolygonAdv(const TFeatureM& object, int32_t type) {
  // The brush is chosen before the pen, and a missing record for either skips the area.
  if (!SelectObjBrush(object)) return;
  const int32_t width = SelectObjPen(object, type);
  if (width < 0) return;
  const int32_t vertices = object.vertexCount();
  // Example: 10000 vertices with a one-pixel pen make one call, but with a two-pixel pen they are
  // drawn ring group by ring group. With areasByPart set, parts are always drawn apart.
  const bool singleCall = param.areasByPart == 0 &&
                          (vertices < kSingleCallVertices || (width == 1 && vertices < kSingleCallVerticesThinPen));
  const TIdPenBmp* penRecord = FindPenBmp(*this, PenRecord(*this, object));
  if (!penRecord) Report(*this, "Не найден p_IdPenBmp в DrawPolygonAdv");
  const bool patternOutline = penRecord && penRecord->needsPattern;

  platform::Canvas& canvas = *drawContext.canvas;
  std::vector<QPoint>& points = drawPass.points;
  std::vector<int>& counts = drawPass.partCounts;
  points.clear();
  counts.clear();
  const TViewTransform t = drawPass.transform;
  bool overflow = false;
  std::vector<bool> isHole;  // per converted part, when the parts are drawn apart
  for (const TPartM& part : object.parts) {
    if (part.points.empty()) continue;
    for (const TPointD& p : part.points) {
      // A large map rounds only vertices it has checked as within range; otherwise every vertex is
      // truncated.
      if (drawContext.largeMap) {
        if (!t.RoundsWithin(p.x, p.y, kSafePixelLimit)) {
          overflow = true;
          // This break leaves only the vertex loop; the check after it stops the part loop. The
          // overflowing part's points are then in the buffer without its count.
          break;
        }
        const PvPoint pixel = t.ToPixel(p.x, p.y);
        points.emplace_back(pixel.x, pixel.y);
      } else {
        const PvPoint pixel = t.ToPixelTruncated(p.x, p.y);
        points.emplace_back(pixel.x, pixel.y);
      }
    }
    if (overflow) break;
    counts.push_back(part.count());
    if (!singleCall) isHole.push_back(part.hole != 0);
  }
  if (GeometryStoreReadCut(*this)) return;
  // Parts converted before an overflowing vertex are still drawn.
  points.resize(std::accumulate(counts.begin(), counts.end(), size_t{0}));
  // Odd-even filling is what keeps a hole inside its outer ring open.
  canvas.SetFillMode(platform::ALTERNATE);
  if (singleCall) {
    canvas.PolyPolygon(points, counts);
  } else {
    // Each outer ring goes with the holes that follow it as one odd-even figure,
    // so holes stay open onto what lies below.
    size_t first = 0, start = 0;
    // Example: counts {5, 4, 6} with holes {no, yes, no} give one figure of rings [5, 4] starting
    // at point 0 and one of [6] starting at point 9.
    while (first < counts.size()) {
      size_t last = first + 1;
      size_t length = static_cast<size_t>(counts[first]);
      while (last < counts.size() && isHole[last]) length += static_cast<size_t>(counts[last++]);
      canvas.PolyPolygon(std::span(points).subspan(start, length), std::span(counts).subspan(first, last - first));
      start += length;
      first = last;
    }
  }
  // The patterned outline goes over the fill, around every converted ring.
  if (patternOutline) DrawPatternRings(*this, points, counts, *penRecord);
}

}  // namespace polvex
