// Construction, opening by kind, default styles and parameters, the set-up of an
// empty layer, release and the layer's error report.
#include <algorithm>
#include <cstring>

#include "kernel/model/selection/hit_index.h"
#include "kernel/model/layer.h"
#include "kernel/model/store/geometry_store.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/layer/view_services.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {



}  // namespace

// The kind comes from the last extension of the base name, compared upper-cased. "a/roads.Tab"
// gives LK_MAPINFO_TAB, while a name with no dot, or a dot only in a folder name, gives
// LK_UNKNOWN.
TLayerKind LayerKindOfFileName(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  const std::string_view base = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return LK_UNKNOWN;
  std::string ext = UpperAscii(base.substr(dot));
  // .JPEG and .TIFF are folded into .JPG and .TIF, so the raster list needs one spelling of each.
  if (ext == ".JPEG") ext = ".JPG";
  if (ext == ".TIFF") ext = ".TIF";
  if (ext == ".TAB") return LK_MAPINFO_TAB;
  if (ext == ".MIF") return LK_MAPINFO_MIF;
  for (const char* raster : {".BMP", ".JPG", ".ECW", ".PNG", ".GIF", ".TIF", ".DCM"})
    if (ext == raster) return LK_PICTURE;
  if (ext == ".SHP" || ext == ".SHX") return LK_SHAPEFILE;
  if (ext == ".DBF") return LK_DBF;
  return LK_UNKNOWN;
}

// The counter is kept by address and read by InitDefaults, so it must still exist whenever OpenLay
// runs.
TLayer::TLayer(TMapView* ownerView, std::string_view fileName, int32_t& layerCounter)
    : view(ownerView), layerCounter_(&layerCounter) {
  InitLay(fileName);
  // The extent counts as empty until InitNewLay or OpenLay decides otherwise.
  extentEmpty = 1;
}

TLayer::~TLayer() { FreeLay(); }

void TLayer::InitLay(std::string_view fileName) {
  // A name longer than the field is cut, and the cut is remembered so that OpenLay can refuse to
  // open it. The kind is taken from the cut name.
  nameTruncated_ = CopyToField(name, fileName);
  kind = LayerKindOfFileName(name);
  isMif = kind == LK_MAPINFO_MIF ? 1 : 0;
  isShapefile = kind == LK_SHAPEFILE ? 1 : 0;
  isPicture = kind == LK_PICTURE ? 1 : 0;
  geometryStore.fileName = GeometryStoreName(name);
}

// Styles, selection and deleted records are cleared, the object list is emptied with room for 100
// records and the change is noted, and a fresh TTabInfo is made.
void TLayer::CreateLists() {
  ClearStyles(*this);
  objects.clear();
  objects.reserve(100);
  NoteObjectsChanged(*this);
  selection.clear();
  tabInfo = std::make_unique<TTabInfo>();
  deleted.clear();
}

void TLayer::InitDefaults() {
  // Each call takes a new id from the shared counter, so opening a layer again gives it a new id.
  id = (*layerCounter_)++;
  noAlphaBlend = 0;
  callbackGetsUI = 0;
  uiCacheValid = 0;
  lastId = -1;
  // A non-empty extent, as InitNewLay sets it, survives; only an empty one is reset to EmptyRectD.
  if (extentEmpty) extent = EmptyRectD();
  lastFieldIndex = -1;
  ResetStyleCaches(*this);

  // The order fixes the ids: the first style of each table gets id 0.
  defSelBrush = AddBrush(*this, kNoColor, 0x00FFFFFF, BrushPatternToStyle(51), 1);
  defBrush = AddBrush(*this, 0x00FFFFFF, 0x00FFFFFF, 0, 0);
  drawBrush = AddBrush(*this, 0x00FFFFFF, 0x00FFFFFF, 0, 0);
  defSelPen = AddPen(*this, 0x000000FF, 46, 1);
  areaSelPen = AddPen(*this, kNoColor, 1, 1);
  drawPen = AddPen(*this, 0, 2, 1);
  defPen = AddPen(*this, 0, 2, 1);
  defSymb = AddSymb(*this, "", 0, 1, 16, 0);
  defSelSymb = AddSymb(*this, "Symbol", 0, 1, -1, 180);
  drawSymb = AddSymb(*this, "Symbol", 0, 183, 12, 0);
  drawSymbKind = kSymbolKindFont;
  uniformFontName[0] = '\0';
  CopyToField(labelFontName, "Arial");

  // The uniform style fields are then copied from the default brush, pen and symbol, each only
  // when its lookup finds it.
  param = DefaultLayerViewParam(ViewScalesAsWidth(view));
  if (const TIdBrush* b = FindBrush(*this, defBrush)) {
    param.uniformBrushFore = b->foreColor;
    param.uniformBrushBack = b->backColor;
    param.uniformBrushTransparent = b->transparent;
  }
  if (const TIdPen* p = FindPen(*this, defPen)) {
    param.uniformPenColor = p->color;
    // Only the low 16 bits of the pen pattern fit the record's uint16 field.
    param.uniformPenPattern = static_cast<uint16_t>(p->pattern & 0xFFFF);
    param.uniformPenWidth = PenPixels(*p);
  }
  if (const TIdSymb* s = FindSymb(*this, defSymb)) {
    param.uniformSymbStyle = s->style;
    param.uniformSymbChar = s->number;
    param.uniformSymbSize = s->size;
    param.uniformSymbColor = s->color;
  }

  // -1 marks the last pen, brush and symbol bitmaps and the last type as not yet chosen.
  lastPenBmp = lastBrushBmp = lastSymbBmp = lastType = -1;
  lastPenWidth = 1;
  workBitmap = QImage(kWorkBitmapSize, kWorkBitmapSize, QImage::Format_RGB32);
  workBitmap.fill(Qt::white);
  editObj = nullptr;
  EmptyLookupCache();
  inWorkProj = 0;
  workProj.reset();
  scaleThematic.currentRange = kNoRangeApplied;
}

void TLayer::ReportOpenError(std::string_view fileName) {
  // The fixed text is converted to Windows-1251 before the file name is appended. The message is
  // shown through the owning view.
  std::string text = platform::Utf8ToCp1251("Ошибка открытия файла ");
  text += fileName;
  ShowError(text, "Error", platform::MB_OK);
}

// Lists and defaults are set before any reading, so a failed open still leaves a set-up empty
// layer. Returns 1 on success, or 0 after an error message.
int TLayer::OpenLay(bool isNew) {
  CreateLists();
  isRaster = 0;
  InitDefaults();
  // The single class item holds the bitmap ids of the default brush, pen and symbol.
  classItems.assign(1, TClassItem{GetBrushBmpId(*this, defBrush), GetPenBmpId(*this, defPen), GetSymbBmpId(*this, defSymb)});

  if (!isNew) {
    curField = 0;
    tabInfo->file = name;
    // A name cut to fit would open another file than the one asked for.
    if (nameTruncated_) {
      ReportOpenError(name);
      return 0;
    }
    // Pictures are rasters by their kind, and a TAB file says through ReadTabFile whether it is
    // one. Anything else is read as vector data.
    if (kind == LK_PICTURE) {
      tabInfo->kind = 2;
      tabInfo->version = 0;
      isRaster = 1;
    } else if (kind == LK_MAPINFO_TAB) {
      isRaster = ReadTabFile();
    }
    if (isRaster) {
      ReadProj(*this);
      const RasterLoadOutcome loaded = LoadRastr();
      // An unsupported raster kind has its own message. Every other load failure gives the general
      // open error, naming the file from the TAB info.
      if (loaded == RasterLoadOutcome::KindNotSupported) {
        ReportUnsupportedRasterKind(*this, tabInfo->file);
        return 0;
      }
      if (loaded != RasterLoadOutcome::Loaded) {
        ReportOpenError(tabInfo->file);
        return 0;
      }
    } else if (!ReadVectorSource()) {
      ReportOpenError(name);
      return 0;
    } else if (kind == LK_DBF) {
      extent = {0, 0, 0, 0};
    }
  }
  // A new layer's extent is the box it was made with, none unless it has an
  // area, and a table without geometry has none; the objects read are where
  // they are, one point too.
  const bool readObjects = !isNew && !isRaster && kind != LK_DBF;
  // hasArea needs strictly larger maxima, so the zeroed extent of a DBF table, (0,0)-(0,0), counts
  // as empty.
  const bool hasArea = extent.xmin < extent.xmax && extent.ymin < extent.ymax;
  extentEmpty = (readObjects ? !HoldsNoPoint(extent) : hasArea) ? 0 : 1;
  return 1;
}

// Extent, fields and projection are set before OpenLay(true), which keeps a non-empty extent. The
// work projection is set up afterwards because InitDefaults resets it.
int TLayer::InitNewLay(const TRectD& box, int32_t projKind, int32_t zone, int32_t unitCode,
                       const std::vector<field_DB_struct>* fieldSpecs, const TProjInfo* viewProj) {
  extent = box;
  // This is the rule OpenLay applies to a new layer: a box of zero or negative width or height is
  // empty.
  extentEmpty = (box.xmin >= box.xmax || box.ymin >= box.ymax) ? 1 : 0;
  fields.clear();
  lastFieldIndex = -1;
  if (fieldSpecs) fields = *fieldSpecs;
  inWorkProj = 0;
  InitProj(*this, projKind, zone, unitCode, viewProj);
  // With isNew, OpenLay skips all reading, so it returns 1 here.
  const int opened = OpenLay(true);
  InitWorkProj(*this);
  return opened;
}

// Releases the geometry store, projections, images, styles, class items and objects, and resets
// the parameter record to its defaults. The destructor also runs it.
void TLayer::FreeLay() {
  CloseGeometryStore(*this);
  param = DefaultLayerViewParam();
  srcProj.reset();
  workProj.reset();
  workBitmap = QImage();
  selection.clear();
  editObj = nullptr;
  tabInfo.reset();
  ClearStyles(*this);
  classItems.clear();
  scaleThematic = {};
  picture = QImage();
  ecwOpen = 0;
  ecwView.reset();
  palette.clear();
  ClearObjs();
  objects.clear();
  NoteObjectsChanged(*this);
  deleted.clear();
}

// The owning view shows the error, and its answer is returned.
int TLayer::ShowError(std::string_view text, std::string_view caption, unsigned flags) {
  return ShowViewError(view, text, caption, flags);
}

}  // namespace polvex
