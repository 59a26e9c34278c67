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
#include "kernel/model/geometry_store_state.h"
#include "kernel/model/geometry_types.h"
#include "kernel/model/layer_cursor_state.h"
#include "kernel/model/layer_draw_context.h"
#include "kernel/model/layer_own_state.h"
#include "kernel/model/layer_raster_state.h"
#include "kernel/model/layer_source_state.h"
#include "kernel/model/layer_style_state.h"
#include "kernel/model/layer_view_param.h"
#include "kernel/model/node_edit_state.h"
#include "kernel/model/pattern_raster.h"

namespace polvex {

class TMapView;

using TObjectList = std::vector<std::unique_ptr<TFeatureM>>;
using TSelectionList = std::vector<TFeatureM*>;

// The state records are held as bases so that the layer's modules name their
// members directly; the own state is for the layer's members only.
class TLayer : public TLayerSourceState,
               public TLayerStyleState,
               public TLayerRasterState,
               public TLayerCursorState,
               public TNodeEditState,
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

  // --- Names and parameters ---
  const char* GetLayName() const { return name; }
  void SetLayName(std::string_view text);
  const char* GetLabelFontName() const { return labelFontName; }
  void SetLabelFontName(std::string_view text);
  const char* GetFontNameUniform() const { return uniformFontName; }
  void SetFontNameUniform(std::string_view text);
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
  // Walks with the shared cursor: set cursor to 0 (forward) or count - 1 (backward)
  // first. Walks do not nest.
  TFeatureM* GetNextObj();
  TFeatureM* GetPrevObj();
  TFeatureM* GetNextSelObj();
  TFeatureM* GetPrevSelObj();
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
  void CallAddDrawFunctions(int32_t layerIndex);

  // --- Part boxes and counts ---
  // Boxes, built in the running part box where the name says Rect.
  TRectD GetRectPoints(const TPointD* points, int32_t count);
  TRectD GetRectParts(const std::vector<TPartM>& parts);
  static TRectD GetPartRect(const TPartM& part);
  static TRectD GetRectObjList(const TObjectList& list);
  static int32_t GetTotalVertexCount(const TFeatureM& object) { return object.vertexCount(); }
  // The largest vertex and part counts of the layer's objects, which size the
  // view's drawing buffers; each returns count.
  int32_t UpdateMaxVertices(int32_t count);
  int32_t UpdateMaxParts(int32_t count);

  // --- Extent ---
  int HasExtent() const { return extentEmpty == 0 ? 1 : 0; }
  // All four zero while the extent is empty.
  TRectD GetExtentRect() const;
  void GetLayExtent(double& xmin, double& ymin, double& xmax, double& ymax) const;
  void SetLayExtent(double xmin, double ymin, double xmax, double ymax);
  // extend 0 replaces the extent, otherwise a non-empty extent is only widened.
  void SetLayExtentAdv(double xmin, double ymin, double xmax, double ymax, int extend);
  void ReCalcLayExtent();

  // --- State the layer's modules read and write ---
  TMapView* view = nullptr;
  int32_t id = -1;
  int32_t extentEmpty = 1;
  int32_t uiCacheValid = 0;
  // Fields, objects, the selection and the stack of deleted objects (back() is the top).
  std::vector<field_DB_struct> fields;
  TObjectList objects;
  TSelectionList selection;
  TObjectList deleted;
  // Extent, the running box of parts being built, the largest vertex and part counts so far.
  TRectD extent = EmptyRectD();
  TRectD partBox = EmptyRectD();
  int32_t maxVertexCount = 0;
  int32_t maxPartCount = 0;
  // Drawing: the pass state, the host callbacks.
  TLayerDrawPass drawPass;
  TLayerDrawCallbacks drawCallbacks;
  TPatternRaster patternRaster;
  // The mapped geometry store (geometry_store.h).
  TGeometryStore geometryStore;

 private:
  TLayerViewParam param = DefaultLayerViewParam();
  // The surface and conversion the view gives.
  TLayerDrawContext drawContext;

  void CreateLists();
  void InitDefaults();
  void EmptyLookupCache() {
    cachedId = -1;
    cachedObj = nullptr;
  }
  void ForgetObject(const TFeatureM* object);
  void RemoveFromSelection(TFeatureM* object);
  void ReportOpenError(std::string_view fileName);
  // The format readers: a raster table header (1 only for a table that declares a
  // raster), the raster picture, and the objects of a vector source by kind.
  int ReadTabFile();
  bool LoadRastr();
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
