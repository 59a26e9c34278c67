// Exported functions: a layer's names, fonts, visibility, parameter record,
// extent, user-id cache and field definitions; the view's named bitmaps and
// the DICOM frame count.
#include "kernel/model/layer.h"
#include "kernel/api/export_guard.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/model/objects/user_ids.h"
#include "kernel/model/layer/view_param_update.h"

#include <cstring>

using polvex::field_DB_struct;
using polvex::TLayer;
using polvex::TLayerViewParam;
using polvex::TMapView;
using polvex::WithLayer;
using polvex::WithView;

namespace {

// Returns null for a negative index or one past the end. For example, with 3 fields, indices 0 to
// 2 give a definition, and 3 or -1 give null.
const field_DB_struct* FieldAt(const TLayer& layer, int32_t field) {
  if (field < 0 || static_cast<size_t>(field) >= layer.Content().fields.size()) return nullptr;
  return &layer.Content().fields[static_cast<size_t>(field)];
}

// The definition with its name pointing into the layer's storage.
pv_bool DescribeField(const TLayer& layer, int32_t field, PvFieldSpec* spec) {
  // A bad field index or a null spec gives 0, and *spec is left unchanged.
  const field_DB_struct* f = FieldAt(layer, field);
  if (!f || !spec) return 0;
  *spec = {f->name.c_str(), f->type, f->width, f->decimals};
  return 1;
}

}  // namespace

extern "C" {

// The unqualified call resolves to the overload taking a TLayer, not to this exported function.
// The returned pointer comes from that overload.
const char* GetLayName(PvMapView* view, int32_t index) noexcept {
  return WithLayer<const char*>(view, index, nullptr,
                                [&](TMapView&, TLayer& layer) { return GetLayName(layer); });
}

// A null name is rejected before the layer lookup. Once the layer is found, the result is always
// 1, because SetLayName reports nothing back.
pv_bool SetLayName(PvMapView* view, int32_t index, const char* name) noexcept {
  if (!name) return 0;
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    SetLayName(layer, name);
    return 1;
  });
}

const char* GetLabelFontName(PvMapView* view, int32_t index) noexcept {
  return WithLayer<const char*>(view, index, nullptr,
                                [&](TMapView&, TLayer& layer) { return GetLabelFontName(layer); });
}

// A null font name returns quietly. Both font setters behave the same way.
void SetLabelFontName(PvMapView* view, int32_t index, const char* fontName) noexcept {
  if (!fontName) return;
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { SetLabelFontName(layer, fontName); });
}

const char* GetFontNameUniform(PvMapView* view, int32_t index) noexcept {
  return WithLayer<const char*>(view, index, nullptr,
                                [&](TMapView&, TLayer& layer) { return GetFontNameUniform(layer); });
}

void SetFontNameUniform(PvMapView* view, int32_t index, const char* fontName) noexcept {
  if (!fontName) return;
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { SetFontNameUniform(layer, fontName); });
}

// visible is turned into 0 or 1 before it is stored on the layer.
void SetVisibleLay(PvMapView* view, int32_t index, pv_bool visible) noexcept {
  WithLayer(view, index, [&](TMapView&, TLayer& layer) { layer.SetVisibleLay(visible ? 1 : 0); });
}

// Unlike SetVisibleLay, which sets the layer's own flag, this check also takes the view, through
// IsVisibleAtScale.
pv_bool IsVisibleLay(PvMapView* view, int32_t index) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& layer) {
    return IsVisibleAtScale(v, layer) ? 1 : 0;
  });
}

// The whole record is copied byte for byte, so the caller's buffer must hold at least
// sizeof(TLayerViewParam) bytes.
void GetViewParam(PvMapView* view, int32_t index, void* layerViewParam) noexcept {
  if (!layerViewParam) return;
  WithLayer(view, index, [&](TMapView&, TLayer& layer) {
    std::memcpy(layerViewParam, &layer.Param(), sizeof(TLayerViewParam));
  });
}

void SetViewParam(PvMapView* view, int32_t index, const void* layerViewParam) noexcept {
  if (!layerViewParam) return;
  WithLayer(view, index, [&](TMapView& v, TLayer& layer) {
    // The bytes are copied into a local first, so the caller's buffer need not be aligned for
    // TLayerViewParam.
    TLayerViewParam incoming;
    std::memcpy(&incoming, layerViewParam, sizeof incoming);
    polvex::SetViewParam(layer, incoming);
    // The view is marked dirty only after the new parameters have been applied.
    v.MarkDirty();
  });
}

pv_bool GetLayExtent(PvMapView* view, int32_t index, double* xmin, double* ymin, double* xmax,
                     double* ymax) noexcept {
  // All four out-pointers must be non-null; they are written only after the layer is found.
  if (!xmin || !ymin || !xmax || !ymax) return 0;
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    const polvex::TRectD e = layer.GetExtentRect();
    *xmin = e.xmin;
    *ymin = e.ymin;
    *xmax = e.xmax;
    *ymax = e.ymax;
    return 1;
  });
}

// on is turned into 0 or 1, and CasheUI's own result is returned.
pv_bool CasheUI(PvMapView* view, int32_t index, pv_bool on) noexcept {
  return WithLayer<pv_bool>(view, index, 0,
                            [&](TMapView&, TLayer& layer) { return polvex::CasheUI(layer, on ? 1 : 0); });
}

// Returns -1 for a null name. canvasImage goes through PictureOf without a check.
int32_t AddAssocBmp(PvMapView* view, const char* name, PvPicture* canvasImage, int32_t width,
                    int32_t height) noexcept {
  if (!name) return -1;
  return WithView<int32_t>(view, -1, [&](TMapView& v) {
    return AddAssocBmp(v, name, polvex::PictureOf(canvasImage), width, height);
  });
}

// Reads the count for a file by name; -1 covers both a null name and a bad view.
int32_t GetDicomFrameCount(PvMapView* view, const char* fileName) noexcept {
  if (!fileName) return -1;
  return WithView<int32_t>(view, -1,
                           [&](TMapView& v) { return polvex::DicomFrameCount(v, fileName); });
}

// Uses the current layer rather than an index. If LayerAt gives null for the current index, for
// example when no layer is current, the result is 0.
int32_t Get_DB_Field_Count(PvMapView* view) noexcept {
  return WithView<int32_t>(view, 0, [&](TMapView& v) {
    const TLayer* layer = v.LayerAt(v.GetCurrentLay());
    return layer ? static_cast<int32_t>(layer->Content().fields.size()) : 0;
  });
}

// Same count as Get_DB_Field_Count, but for the layer at index.
int32_t Get_DB_Field_CountExt(PvMapView* view, int32_t index) noexcept {
  return WithLayer<int32_t>(view, index, 0, [&](TMapView&, TLayer& layer) {
    return static_cast<int32_t>(layer.Content().fields.size());
  });
}

// Works on the current layer, like Get_DB_Field_Count. The field name in spec points into that
// layer, as DescribeField sets it.
pv_bool Get_DBTypeInfo(PvMapView* view, int32_t field, PvFieldSpec* spec) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    const TLayer* layer = v.LayerAt(v.GetCurrentLay());
    return layer ? DescribeField(*layer, field, spec) : 0;
  });
}

pv_bool Get_DBTypeInfoExt(PvMapView* view, int32_t index, int32_t field, PvFieldSpec* spec) noexcept {
  return WithLayer<pv_bool>(view, index, 0,
                            [&](TMapView&, TLayer& layer) { return DescribeField(layer, field, spec); });
}

// Gives type, width and decimals through separate out-pointers and leaves out the name. All three
// are written, or none.
pv_bool GetDBTypeInfo(PvMapView* view, int32_t index, int32_t field, int32_t* type, int32_t* width,
                      int32_t* decimals) noexcept {
  if (!type || !width || !decimals) return 0;
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) -> pv_bool {
    const field_DB_struct* f = FieldAt(layer, field);
    if (!f) return 0;
    *type = f->type;
    *width = f->width;
    *decimals = f->decimals;
    return 1;
  });
}

}  // extern "C"
