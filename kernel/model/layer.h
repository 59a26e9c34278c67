#pragma once
// One layer of a map view: its objects, fields, styles, parameters, projection
// records and raster data. Created by the map view, which owns it; the layer
// reaches its view only through the view services (events, error report).
#include <QImage>
#include <QString>
#include <QVector>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "kernel/model/feature.h"
#include "kernel/model/geometry_types.h"
#include "kernel/model/layer_draw_context.h"
#include "kernel/model/layer_view_param.h"
#include "kernel/model/pattern_raster.h"
#include "kernel/model/proj_info.h"
#include "kernel/model/style_records.h"
#include "kernel/model/style_table.h"
#include "kernel/model/tab_info.h"

namespace polvex {

class TMapView;

// Source kinds from the file name's extension.
enum TLayerKind : int32_t {
  LK_MAPINFO_TAB = 0,
  LK_MAPINFO_MIF = 1,
  LK_PICTURE = 2,
  LK_UNKNOWN = 3,
  LK_SHAPEFILE = 4,
  LK_DBF = 5,
};

// The kind of a file name (case-insensitive; .JPEG counts as .JPG, .TIFF as .TIF).
TLayerKind LayerKindOfFileName(std::string_view fileName);

inline constexpr size_t kLayerNameCapacity = 1024;  // 1023 characters and the zero
inline constexpr size_t kFontNameCapacity = 512;    // 511 characters and the zero
inline constexpr int kWorkBitmapSize = 140;

using TObjectList = std::vector<std::unique_ptr<TFeatureM>>;
using TSelectionList = std::vector<TFeatureM*>;

class TLayer {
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
  int GetDrawLevel() const { return param.drawLevel; }
  void SetVisibleLay(int32_t visible) { param.visible = visible; }
  // Turns the scale limits between factor and shown width for a surface n pixels wide.
  void InvertScales(int n);

  // --- User ids ---
  int HasUIField() const;
  int32_t ReadUIFea(const TFeatureM& object) const;
  int CasheUI(int on);
  int FillUICache();

  // --- Node editing ---
  int SetEditNodeMode(int32_t objectId, int on);
  int IsEditNode() const;
  int CheckEditNode();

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
  // Puts an object into the selection list (or takes it out) and sets its flag.
  void MarkObjSelected(TFeatureM& object, int select);
  void ClearSelection();

  // --- Styles ---
  int32_t AddPen(uint32_t color, uint32_t pattern, int32_t width);
  int32_t AddBrush(uint32_t fore, uint32_t back, int32_t style, int32_t transparent);
  int32_t AddSymb(std::string_view symbolName, uint32_t style, int32_t number, int32_t size, uint32_t color);
  int32_t AddIdPenBmp(int32_t pen, int32_t second, int32_t combined);
  int32_t AddIdBrushBmp(int32_t brush, int32_t second, int32_t combined);
  int32_t AddIdSymbBmp(int32_t symb, int32_t second, int32_t combined);
  TIdPen* FindPen(int32_t styleId) { return pens.Find(styleId); }
  TIdBrush* FindBrush(int32_t styleId) { return brushes.Find(styleId); }
  TIdSymb* FindSymb(int32_t styleId) { return symbols.Find(styleId); }
  int32_t GetPenBmpId(int32_t pen);
  int32_t GetBrushBmpId(int32_t brush);
  int32_t GetSymbBmpId(int32_t symb);
  void ResetStyleCaches();
  // Draws an object with its own styles' drawing records.
  void SetOwnDrawStyle(TFeatureM& object);
  TIdPenBmp* FindPenBmp(int32_t recordId) { return penBmps.Find(recordId); }
  TIdBrushBmp* FindBrushBmp(int32_t recordId) { return brushBmps.Find(recordId); }
  TIdSymbBmp* FindSymbBmp(int32_t recordId) { return symbBmps.Find(recordId); }
  void ClearStyles();
  // All six tables become copies of the source's styles, each with a new own drawing record.
  void CopyStyles(TLayer& source);
  // Renders every symbol picture again (after the relative symbol size changed).
  void RebuildSymbBmps();
  void SetRelSymbolSize(double factor);
  // The map rectangle a point object's symbol covers at the drawing scale.
  TRectD GetSymbolRect(const TFeatureM& object);

  // --- Drawing ---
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
  // The anchor of an object in map units; angle (radians) is written for lines only.
  void GetFeaCenter(const TFeatureM& object, double& x, double& y, double& angle) const;
  void GetFeaDrawPoint(const TFeatureM& object, int32_t& column, int32_t& row, double& angle) const;
  int GetObjCenter(int32_t objectId, double& x, double& y);
  // Anchors of the objects in list order into at most capacity slots; the number written.
  int32_t GetObjCenters(TPointD* centers, int32_t capacity) const;
  int GetRectObj(int32_t objectId, double& xmin, double& ymin, double& xmax, double& ymax);

  // --- Object geometry: reading by id ---
  // 1 shifted left by the type code; -1 for an unknown id.
  int32_t GetTypeObj(int32_t objectId);
  int32_t GetTypeCodeObj(int32_t objectId);
  int32_t GetNumPartsObj(int32_t objectId);
  // -1 for an unknown id or a part outside the object.
  int32_t GetNumVertexObj(int32_t objectId, int32_t part);
  // Copies the part's vertices into out (GetNumVertexObj points); 1, or 0 for an unknown id or part.
  int GetVertexObj(int32_t objectId, int32_t part, TPointD* out);
  int GetVertexObjAdv(int32_t objectId, int32_t part, TPointD* out, int32_t* hole);
  // The object's box; 0 for an unknown id.
  int GetRectObj(int32_t objectId, TRectD& box);
  double GetLengthPartObj(int32_t objectId, int32_t part);
  double GetLengthObj(int32_t objectId);
  double GetConturDirection(int32_t objectId, int32_t part);
  double GetSquareObj(int32_t objectId);
  double GetDistanceToObj(int32_t objectId, double x, double y);
  double GetDistanceToObjAdv(int32_t objectId, double x, double y, double& nearestX, double& nearestY);
  int TouchBoundObj(int32_t firstId, int32_t secondId, double tolerance);
  int TestSimplicityObjs() const;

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

  // --- Attribute fields ---
  int32_t GetFieldCount() const { return static_cast<int32_t>(fields.size()); }
  // Exact, case-sensitive match starting at the field found last; -1 when none.
  int32_t FindField(std::string_view fieldName);
  int32_t GetFieldIndexByName(std::string_view fieldName) { return FindField(fieldName); }
  // Points into the layer's own storage; null outside the list.
  const char* GetFieldNameByIndex(int32_t index) const;
  // The index of an existing field of that name (nothing changed), else the new
  // field's index; every object gets the default value (empty when null).
  int32_t AddField(std::string_view fieldName, int32_t type, const char* defaultValue, int32_t width,
                   int32_t decimals);
  // 1, or 0 for an index outside the list; label and user-id fields follow.
  int RemoveField(int32_t index);
  // type | decimals << 3 | width << 13; 0 for an index outside the list.
  int32_t GetFieldTypeCode(int32_t index) const;
  int GetDBTypeInfo(int32_t index, int32_t& type, int32_t& width, int32_t& decimals) const;
  int Get_DBTypeInfoExt(int32_t index, TFieldSpec& spec) const;
  // One exchange record per field; the names point into the layer's own strings.
  void GetFieldSpecs(TFieldSpec* out) const;
  void CreateFieldsFromSpecs(const TFieldSpec* specs, int32_t count);
  void CopyFieldDefs(const std::vector<field_DB_struct>* source);
  void ClearFields();
  // The field list of a file just opened: all of fileFields, or only the listed
  // field numbers in the listed order; then the label field becomes the first
  // field not named "ID".
  void AdoptFileFieldDefs(const std::vector<field_DB_struct>& fileFields,
                          const std::vector<int32_t>* selection);
  void EnsureLabelPosFields();
  int ReadLabelPos();
  int WriteLabelPos();

  // --- Attribute values ---
  // Writes the value and a zero into buffer (which must hold it); 1, or 0.
  int GetValueFieldObject(int32_t objectId, int32_t index, char* buffer);
  // The value cut to size - 1 characters and a zero; 0 when nothing can be written.
  int GetValueFieldObjectRestrict(int32_t objectId, int32_t index, char* buffer, int32_t size);
  int SetValueFieldObject(int32_t objectId, int32_t index, std::string_view text);
  int GetValueFieldObjectByName(int32_t objectId, std::string_view fieldName, char* buffer);
  int GetValueFieldObjectByNameRestrict(int32_t objectId, std::string_view fieldName, char* buffer,
                                        int32_t size);
  int SetValueFieldObjectByName(int32_t objectId, std::string_view fieldName, std::string_view text);
  // Empty for an index outside the object's values.
  std::string_view GetFieldValue(const TFeatureM& object, int32_t index) const;
  int SetFieldValue(TFeatureM& object, int32_t index, std::string_view text);

  // --- User ids (with HasUIField, ReadUIFea, CasheUI, FillUICache above) ---
  int32_t GetUIObjById(int32_t objectId);
  int32_t GetIdObjByUI(int32_t uiId);
  TFeatureM* GetObjByUI(int32_t uiId);
  int HasObjByUI(int32_t uiId) { return GetObjByUI(uiId) ? 1 : 0; }
  int32_t GetCountObjsByUI(int32_t uiId);
  // The ids of the objects with that user id in list order (GetCountObjsByUI of them); 0 when none.
  int GetObjsByUI(int32_t uiId, int32_t* out);
  int GetUISelectObjects(int32_t* out);
  int GetUIAllObjects(int32_t* out);
  // A new user-id field index from the layer's parameters: taken when it fills the
  // cache or is -1; a field that cannot serve keeps the previous index.
  void ChangeUIField(int32_t newIndex);

  // --- Fields (grouped by use) ---
  // Identity and kind.
  TMapView* view = nullptr;
  int32_t extentEmpty = 1;
  int32_t kind = LK_UNKNOWN;
  int32_t isMif = 0;
  int32_t isShapefile = 0;
  int32_t isPicture = 0;
  int32_t uiCacheValid = 0;
  int32_t id = -1;
  int32_t noAlphaBlend = 0;
  // Names (Windows-1251, zero-terminated).
  char name[kLayerNameCapacity] = {};
  char labelFontName[kFontNameCapacity] = {};
  char uniformFontName[kFontNameCapacity] = {};
  // Projections.
  std::unique_ptr<TProjInfo> srcProj;
  std::unique_ptr<TProjInfo> workProj;
  int32_t inWorkProj = 0;
  // Iteration.
  TFeatureM* cur = nullptr;
  int32_t cursor = 0;
  int32_t lastId = -1;
  // Fields.
  int32_t lastFieldIndex = -1;
  int32_t curField = 0;
  std::vector<field_DB_struct> fields;
  // Objects.
  TObjectList objects;
  TSelectionList selection;
  TObjectList deleted;  // stack: back() is the top
  // Drawing caches.
  int32_t lastPenBmp = -1;
  int32_t lastBrushBmp = -1;
  int32_t lastSymbBmp = -1;
  int32_t lastType = -1;
  int32_t lastPenWidth = 1;
  // Object lookup cache.
  int32_t cachedId = -1;
  TFeatureM* cachedObj = nullptr;
  // Parameters.
  TLayerViewParam param = DefaultLayerViewParam();
  int32_t callbackGetsUI = 0;
  // Style tables and default styles.
  TStyleTable<TIdBrush> brushes;
  TStyleTable<TIdBrushBmp> brushBmps;
  TStyleTable<TIdPen> pens;
  TStyleTable<TIdPenBmp> penBmps;
  TStyleTable<TIdSymb> symbols;
  TStyleTable<TIdSymbBmp> symbBmps;
  int32_t defSelBrush = 0;
  int32_t defBrush = 0;
  int32_t defSelPen = 0;
  int32_t areaSelPen = 0;
  int32_t defPen = 0;
  int32_t defSymb = 0;
  int32_t defSelSymb = 0;
  int32_t drawPen = 0;
  int32_t drawBrush = 0;
  int32_t drawSymb = 0;
  int32_t drawSymbKind = kSymbolKindFont;
  // Thematic classes (item 0: the default class).
  std::vector<TClassItem> classItems;
  int32_t currentRange = -2;
  // Raster header.
  std::unique_ptr<TTabInfo> tabInfo;
  // Extent and the running box of parts being built.
  TRectD extent = EmptyRectD();
  TRectD partBox = EmptyRectD();
  // Largest vertex and part counts of the objects so far.
  int32_t maxVertexCount = 0;
  int32_t maxPartCount = 0;
  // Drawing surface.
  int32_t surfaceWidth = 0;
  int32_t surfaceHeight = 0;
  TRectI clientRect = {0, 0, 0, 0};
  // Node editing.
  TFeatureM* editObj = nullptr;
  int32_t editPart = 0;
  int32_t editVertex = 0;
  int32_t labelEdit = 0;
  // Raster.
  int32_t isRaster = 0;
  int32_t ecwOpen = 0;
  int32_t ecwHeight = 0;
  int32_t ecwWidth = 0;
  double enlargeFailRatio = 0;
  double shrinkFailRatio = 0;
  double originX = 0;
  double originY = 0;
  double pixelWidth = 0;
  double pixelHeight = 0;
  TRectD rasterRect = {0, 0, 0, 0};
  QVector<QRgb> palette;
  QImage picture;
  // Work bitmap for measuring and rendering symbols.
  QImage workBitmap;
  // Drawing: the surface and conversion the view gives, the pass state, the host callbacks.
  TLayerDrawContext drawContext;
  TLayerDrawPass drawPass;
  TLayerDrawCallbacks drawCallbacks;
  TPatternRaster patternRaster;

 private:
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
  // Symbol pictures and drawing.
  bool RenderSymbBmp(TIdSymbBmp& record);
  template <class Visit>
  void VisitInDrawOrder(Visit visit);
  int32_t SelectObjPen(const TFeatureM& object, int32_t type);
  bool SelectObjBrush(const TFeatureM& object);
  void DrawPointObj(const TFeatureM& object, int32_t type);
  void DrawPolyLinesAdv(const TFeatureM& object);
  void DrawPolygonAdv(const TFeatureM& object, int32_t type);
  void DrawPictureObj(const TFeatureM& object);
  void DrawTextObj();
  QPoint ToPixel(double x, double y) const;

  // After the extent was set: its empty flag and the view's map extent.
  void AfterExtentChange();

  int32_t* layerCounter_;
  bool nameTruncated_ = false;  // the file name did not fit into name
};

}  // namespace polvex
