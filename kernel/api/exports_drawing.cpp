// Exported functions: drawing the whole map, the host's drawing callbacks,
// the drawing surface's styles, brush samples and special figures.
#include "kernel/model/layer.h"
#include "kernel/view/drawing/brush_sample.h"
#include "kernel/view/drawing/canvas_styles.h"
#include "kernel/api/export_guard.h"
#include "kernel/view/map_view/map_view_params.h"
#include "kernel/view/drawing/special_figures.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

#include <QPainter>

using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;
using polvex::WithView;

namespace {

// Upper bounds for the enum casts in SetPenStyle and SetBrushStyle; the inputs are uint8_t, so no
// lower bound is needed.
constexpr uint8_t kLastPenStyle = 6;    // inside frame
constexpr uint8_t kLastBrushStyle = 7;  // diagonal cross

// Changes the drawing canvas and hands the change to its painter, so that the
// host's own drawing in a callback uses it.
template <typename Change>
void ChangeCanvas(PvMapView* handle, Change change) {
  // When DrawingCanvas returns null the change is dropped silently. Otherwise the styles are
  // handed to the painter right after each change.
  WithView(handle, [&](TMapView& view) {
    platform::Canvas* canvas = DrawingCanvas(view);
    if (!canvas) return;
    change(*canvas);
    polvex::HandStylesToPainter(*canvas);
  });
}

// Null both for a null pointer and for a QPainter that is not active, so that drawing exports fail
// with 0 instead of painting on it.
QPainter* PainterOf(PvCanvas* painter) {
  QPainter* p = polvex::CanvasOf(painter);
  return p && p->isActive() ? p : nullptr;
}

// The brush sample, or a null image after the pattern error was reported.
QImage BrushSample(TMapView& view, pv_colorref color, pv_colorref background, int32_t pattern,
                   pv_bool transparent) {
  // A pattern below 1 shows an error box with an OK button and returns a null image, which every
  // caller treats as failure.
  if (pattern < 1) {
    ShowError(view, nullptr, "Style in CreateBrushBitmap < 1", "Error", platform::MB_OK);
    return {};
  }
  // The sample is built from the view's Masks resource bitmap and also takes the view's background
  // colour.
  return polvex::MakeBrushSample(view.Bitmaps().Get(polvex::ResourceBitmap::Masks), color,
                                 background, view.BGColor(), pattern, transparent != 0);
}

}  // namespace

extern "C" {

void FullDraw(PvMapView* view) noexcept {
  WithView(view, [](TMapView& v) { v.FullDraw(); });
}

void FullReDraw(PvMapView* view) noexcept {
  WithView(view, [](TMapView& v) { v.FullReDraw(); });
}

// The sender is cast from void* with static_cast, so the host must pass a pointer that really is a
// QObject, or null.
void OnPaint(PvMapView* view, void* sender) noexcept {
  WithView(view, [&](TMapView& v) { v.OnPaint(static_cast<QObject*>(sender)); });
}

// A null or inactive painter reaches CopyScreen as null, and the call still goes ahead.
void CopyScreen(PvMapView* view, PvCanvas* painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                float factor) noexcept {
  WithView(view, [&](TMapView& v) { CopyScreen(v, PainterOf(painter), x1, y1, x2, y2, factor); });
}

// This form always passes 1 as the second argument; the Adv form below lets the caller choose.
// Both return 1 whenever the layer exists, even for a null callback.
pv_bool SetAddDrawFunction(PvMapView* view, int32_t index, PvObjectDrawFn callback) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    layer.SetAddDrawFunction(callback, 1);
    return 1;
  });
}

pv_bool SetAddDrawFunctionAdv(PvMapView* view, int32_t index, PvObjectDrawFn callback,
                              pv_bool userIds) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    // Any nonzero userIds is narrowed to 1.
    layer.SetAddDrawFunction(callback, userIds != 0 ? 1 : 0);
    return 1;
  });
}

pv_bool SetAddDrawInitFunction(PvMapView* view, int32_t index, PvLayerDrawFn callback) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    layer.SetAddDrawInitFunction(callback);
    return 1;
  });
}

void SetAddDrawFinalMapFunction(PvMapView* view, PvFinalMapFn callback) noexcept {
  WithView(view, [&](TMapView& v) { v.SetFinalMapFunction(callback); });
}

void SetBrushColor(PvMapView* view, pv_colorref color) noexcept {
  ChangeCanvas(view, [&](platform::Canvas& c) { c.Brush().color = color; });
}

void SetPenColor(PvMapView* view, pv_colorref color) noexcept {
  ChangeCanvas(view, [&](platform::Canvas& c) { c.Pen().color = color; });
}

void SetFontColor(PvMapView* view, pv_colorref color) noexcept {
  ChangeCanvas(view, [&](platform::Canvas& c) { c.Font().color = color; });
}

// Styles above kLastPenStyle are ignored, leaving the current pen style.
void SetPenStyle(PvMapView* view, uint8_t style) noexcept {
  if (style > kLastPenStyle) return;
  ChangeCanvas(view, [&](platform::Canvas& c) { c.Pen().style = static_cast<platform::PenStyle>(style); });
}

void SetBrushStyle(PvMapView* view, uint8_t style) noexcept {
  if (style > kLastBrushStyle) return;
  ChangeCanvas(view, [&](platform::Canvas& c) {
    // Any pattern image left on the brush is cleared, so it does not stay alongside the newly
    // chosen style.
    c.Brush().pattern = QImage();
    c.Brush().style = static_cast<platform::BrushStyle>(style);
  });
}

// A negative width is ignored; zero is accepted.
void SetPenWidth(PvMapView* view, int32_t width) noexcept {
  if (width < 0) return;
  ChangeCanvas(view, [&](platform::Canvas& c) { c.Pen().width = width; });
}

// The size is stored negated, so a size of 12 becomes a height of -12.
void SetFontSize(PvMapView* view, int32_t size) noexcept {
  // A size is the characters' height in pixels.
  ChangeCanvas(view, [&](platform::Canvas& c) { c.Font().height = -size; });
}

// The name is taken as CP1251 bytes and converted before it is stored.
void SetFontName(PvMapView* view, const char* fontName) noexcept {
  if (!fontName) return;
  ChangeCanvas(view, [&](platform::Canvas& c) { c.Font().name = platform::FromCp1251(fontName); });
}

// The checks run in a set order. A null bitmap with pattern 1 or more fails at once with no sample
// built. With pattern 0 the error box is shown even when the bitmap is null, and the call returns
// 0. On success the host's image is replaced by the moved sample.
pv_bool CreateBrushBitmap(PvMapView* view, PvPicture* bitmap, pv_colorref color, pv_colorref background,
                          int32_t pattern, pv_bool transparent) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    if (!bitmap && pattern >= 1) return 0;
    QImage sample = BrushSample(v, color, background, pattern, transparent);
    if (sample.isNull() || !bitmap) return 0;
    *polvex::PictureOf(bitmap) = std::move(sample);
    return 1;
  });
}

// Uses the same check order as CreateBrushBitmap, but on success the sample is drawn at the
// painter's origin.
pv_bool CreateBrushBitmapOnCanvas(PvMapView* view, PvCanvas* painter, pv_colorref color,
                                  pv_colorref background, int32_t pattern,
                                  pv_bool transparent) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    QPainter* target = PainterOf(painter);
    if (!target && pattern >= 1) return 0;
    const QImage sample = BrushSample(v, color, background, pattern, transparent);
    if (sample.isNull() || !target) return 0;
    target->drawImage(0, 0, sample);
    return 1;
  });
}

// An inactive or null painter gives 0 before any drawing. Otherwise the drawing routine's result
// is narrowed to 1 or 0.
pv_bool DrawSpecialLine(PvMapView* view, PvCanvas* painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                        pv_colorref penColor, int32_t penPattern, int32_t penWidth) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    QPainter* target = PainterOf(painter);
    if (!target) return 0;
    return polvex::DrawSpecialLineOn(v, *target, x1, y1, x2, y2, {penColor, penPattern, penWidth}) ? 1 : 0;
  });
}

pv_bool DrawSpecialRect(PvMapView* view, PvCanvas* painter, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, pv_colorref brushColor, pv_colorref brushBackground,
                        int32_t brushPattern, pv_bool transparent, pv_colorref penColor,
                        int32_t penPattern, int32_t penWidth) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    QPainter* target = PainterOf(painter);
    if (!target) return 0;
    // Any nonzero transparent counts as true.
    const polvex::SpecialBrush brush{brushColor, brushBackground, brushPattern, transparent != 0};
    return polvex::DrawSpecialRectOn(v, *target, left, top, right, bottom, brush,
                                     {penColor, penPattern, penWidth})
               ? 1
               : 0;
  });
}

// The factor is forwarded unchecked.
void SetRelSymbolSize(PvMapView* view, double factor) noexcept {
  WithView(view, [&](TMapView& v) { SetRelSymbolSize(v, factor); });
}

}  // extern "C"
