#pragma once
// One layer of a map view: its objects, fields, styles, parameters, projection
// records and raster data. Created by the map view, which owns it; the layer
// reaches its view only through the view services (events, error report).
#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kernel/model/feature.h"
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/layer_bounds_state.h"
#include "kernel/model/layer_content_state.h"
#include "kernel/model/layer_cursor_state.h"
#include "kernel/model/drawing/layer_draw_context.h"
#include "kernel/model/layer_draw_state.h"
#include "kernel/model/layer_hit_index_state.h"
#include "kernel/model/layer_own_state.h"
#include "kernel/model/layer_raster_state.h"
#include "kernel/model/layer_source_state.h"
#include "kernel/model/layer_style_state.h"
#include "kernel/model/layer/layer_view_param.h"
#include "kernel/model/node_edit_state.h"
#include "kernel/model/rasters/raster_load_outcome.h"

namespace polvex {

class TMapView;

// The state records are private bases: the layer's members name their fields
// directly, its modules reach each record through its accessor; the own state
// is for the layer's members only.
class TLayer : private TLayerSourceState,
               private TLayerStyleState,
               private TLayerRasterState,
               private TLayerCursorState,
               private TNodeEditState,
               private TLayerContentState,
               private TLayerBoundsState,
               private TLayerDrawState,
               private TLayerHitIndexState,
               private TLayerOwnState {
 public:
  // layerCounter: the view's layer counter; the layer takes its id from it when
  // opened and increments it. It must outlive the layer.
  TLayer(TMapView* view, std::string_view fileName, int32_t& layerCounter);
  ~TLayer();
  TLayer(const TLayer&) = delete;
  TLayer& operator=(const TLayer&) = delete;

  // --- Life cycle ---
  void InitLay(std::string_view fileName);
  // Makes lists, defaults and styles and, unless isNew, reads the file by kind.
  // 1 on success; 0 after the failure was reported.
  int OpenLay(bool isNew);
  // Sets up a layer created empty. fieldSpecs may be null.
  int InitNewLay(const TRectD& box, int32_t projKind, int32_t zone, int32_t unitCode,
                 const std::vector<field_DB_struct>* fieldSpecs, const TProjInfo* viewProj);
  // Releases everything the layer owns; the layer is empty afterwards.
  void FreeLay();
  // The view's error report (an EV_ERROR event or a message box). Texts are Windows-1251.
  int ShowError(std::string_view text, std::string_view caption, unsigned flags);

  // --- Parameters (layer_names.h has the names) ---
  int IsRastr() const { return isRaster; }
  // The raster table header (for a picture layer its file is the layer's file); null before opening.
  const TTabInfo* GetTabInfo() const { return tabInfo.get(); }
  int GetDrawLevel() const { return param.drawLevel; }
  void SetVisibleLay(int32_t visible) { param.visible = visible; }
  void SetLabelFontSize(int32_t size) { param.labelFontSize = size; }
  // Turns the scale limits between factor and shown width for a surface n pixels wide.
  void InvertScales(int n);

  // --- Object store ---
  int32_t GetLayId() const { return id; }
  // The next object id; -1 once the id range is used up.
  int32_t NewObjectId();
  void InitFeatureM(TFeatureM& object);
  void InitNewFeature(TFeatureM& object);
  // Appends an object that has a fresh id (larger than every id in the list);
  // null and nothing appended otherwise.
  TFeatureM* AppendObject(std::unique_ptr<TFeatureM> object);
  // Adds a record made elsewhere (moved or copied objects): a new id, the default
  // pen and brush, extents widened; without keepValues one empty value per field.
  // The new id, or -1.
  int32_t AddObj(std::unique_ptr<TFeatureM> object, int keepValues);
  TFeatureM* GetObjById(int32_t objectId);
  TFeatureM* FindObjById(int32_t objectId) const;
  int IsExistObj(int32_t objectId) { return GetObjById(objectId) ? 1 : 0; }
  const TObjectList& GetObjList() const { return objects; }
  const TObjectList& GetAllObjList() const { return objects; }
  const TSelectionList& GetSelObjList() const { return selection; }
  void DeleteObj(int32_t objectId);
  void DeleteFea(TFeatureM* object, int flag);
  void DeleteSelObjs(int flag);
  std::unique_ptr<TFeatureM> ExtractObj(int32_t objectId);
  void ClearObjs();
  int32_t GetCountDelObj() const { return static_cast<int32_t>(deleted.size()); }
  void PopDelObj();
  void ClearDelObjs();
  int32_t RestoreDelObj(int keepOldId);
  int IsVisibleObj(int32_t objectId);
  int SetVisibleObj(int32_t objectId, int visible);
  // Puts an object into the selection list (or takes it out), sets its flag and
  // gives it its selection look (or takes it away).
  void MarkObjSelected(TFeatureM& object, int select);
  // Unselects every object; 1 when any was selected.
  int ClearSelection();

  // --- Styles (style_registry.h has the tables' operations) ---
  // No drawing record counts as selected into the canvas any more.
  void ForgetSelectedDrawRecords() { lastPenBmp = lastBrushBmp = lastSymbBmp = -1; }

  // --- Drawing ---
  // The layer's view options (layer_view_param.h) and what the view gives for drawing.
  TLayerViewParam& Param() { return param; }
  const TLayerViewParam& Param() const { return param; }
  TLayerDrawContext& DrawContext() { return drawContext; }
  const TLayerDrawContext& DrawContext() const { return drawContext; }
  void SetDrawContext(const TLayerDrawContext& context) { drawContext = context; }
  int IsVisibleLay() const;
  void Draw();
  // Takes the pass state (extent, transform, styles) from the draw context.
  void PrepareDraw();
  void DrawOnCanvas(platform::Canvas& target);
  void DrawLastObj();
  void DrawLastObjAs(int32_t type);
  void DrawCurObj();
  void DrawCurObjAs(int32_t type);
  void SetAddDrawFunction(TObjectDrawFn callback, int hostIds);
  void SetAddDrawInitFunction(TLayerDrawFn callback) { drawCallbacks.layer = callback; }
  // Whether the host draws on this layer itself, through a callback.
  bool HasAddDrawFunctions() const;
  void CallAddDrawFunctions(int32_t layerIndex);

  // --- Extent ---
  int HasExtent() const { return extentEmpty == 0 ? 1 : 0; }
  // All four zero while the extent is empty.
  TRectD GetExtentRect() const;
  void GetLayExtent(double& xmin, double& ymin, double& xmax, double& ymax) const;
  void SetLayExtent(double xmin, double ymin, double xmax, double ymax);
  // extend 0 replaces the extent, otherwise a non-empty extent is only widened.
  void SetLayExtentAdv(double xmin, double ymin, double xmax, double ymax, int extend);
  void ReCalcLayExtent();

  // --- The state records (layer_*_state.h) ---
  TMapView* View() const { return view; }
  TLayerSourceState& Source() { return *this; }
  const TLayerSourceState& Source() const { return *this; }
  TLayerStyleState& Styles() { return *this; }
  const TLayerStyleState& Styles() const { return *this; }
  TLayerRasterState& Raster() { return *this; }
  const TLayerRasterState& Raster() const { return *this; }
  TLayerCursorState& Cursor() { return *this; }
  TNodeEditState& NodeEdit() { return *this; }
  const TNodeEditState& NodeEdit() const { return *this; }
  TLayerContentState& Content() { return *this; }
  const TLayerContentState& Content() const { return *this; }
  TLayerBoundsState& Bounds() { return *this; }
  const TLayerBoundsState& Bounds() const { return *this; }
  TLayerDrawState& Drawing() { return *this; }
  const TLayerDrawState& Drawing() const { return *this; }
  TLayerHitIndexState& HitIndex() { return *this; }
  const TLayerHitIndexState& HitIndex() const { return *this; }

 private:
  TMapView* view = nullptr;
  int32_t id = -1;
  TLayerViewParam param = DefaultLayerViewParam();
  // The surface and conversion the view gives.
  TLayerDrawContext drawContext;

  void CreateLists();
  void InitDefaults();
  void EmptyLookupCache();
  void ForgetObject(const TFeatureM* object);
  void RemoveFromSelection(TFeatureM* object);
  void ReportOpenError(std::string_view fileName);
  // The format readers: a raster table header (1 only for a table that declares a
  // raster), the raster picture, and the objects of a vector source by kind.
  int ReadTabFile();
  RasterLoadOutcome LoadRastr();
  bool ReadVectorSource();
  // Drawing.
  template <class Visit>
  void VisitInDrawOrder(Visit visit);
  int32_t SelectObjPen(const TFeatureM& object, int32_t type);
  bool SelectObjBrush(const TFeatureM& object);
  void DrawPointObj(const TFeatureM& object, int32_t type);
  void DrawPolyLinesAdv(const TFeatureM& object);
  void DrawPolygonAdv(const TFeatureM& object, int32_t type);
  void DrawPictureObj(TFeatureM& object);
  void DrawTextObj();
  QPoint ToPixel(double x, double y) const;

  // After the extent was set: its empty flag and the view's map extent.
  void AfterExtentChange();

  int32_t* layerCounter_;
  bool nameTruncated_ = false;  // the file name did not fit into name
};

}  // namespace polvex
