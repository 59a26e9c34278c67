/* The Polvex map kernel: a flat C interface over map views, layers and objects.
 * Strings are zero-terminated Windows-1251 text; booleans are int32 (non-zero is
 * true); handles are opaque pointers. Host objects cross as pointers: a host
 * control is a QWidget* (void*), a surface that is kept or read a QImage*
 * (PvPicture*, or void* where a device may be -1), a surface only drawn on a
 * QPainter* (PvCanvas*, void* in callbacks). */
#ifndef POLVEX_H
#define POLVEX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define PV_API __attribute__((visibility("default")))
#else
#define PV_API
#endif

/* No function of the interface lets an exception out. */
#ifdef __cplusplus
#define PV_NOEXCEPT noexcept
#else
#define PV_NOEXCEPT
#endif

typedef struct PvMapView PvMapView;
/* A picture surface the kernel keeps or reads (a QImage* here) and a canvas it
 * only draws on (a QPainter*): two distinct types, so one is never taken for
 * the other. */
typedef struct PvPicture PvPicture;
typedef struct PvCanvas PvCanvas;
typedef int32_t pv_bool;
typedef uint32_t pv_colorref; /* 0x00BBGGRR */

typedef struct TPointD {
  double x, y;
} TPointD;

/* Event codes of the view's channel to its host. */
enum {
  EV_MAP_DRAWN = 0,
  EV_SCALE_CHANGED = 1,
  EV_SELECTION_CHANGED = 2,
  EV_CURRENT_LAYER_CHANGED = 3,
  EV_SCALE_UNCHANGED = 4,
  EV_OBJECT_CREATED = 5,
  EV_NODE_EDIT = 6,
  EV_MEASURE_LENGTH = 7,
  EV_VIEW_MOVED = 8,
  EV_OBJECT_DELETING = 9,
  EV_OBJECT_DELETED = 10,
  EV_OBJECT_CHANGING = 11,
  EV_OBJECT_CHANGED = 12,
  EV_ERROR = 13,
  EV_MOUSE_DOWN = 14
};

/* A point of the host's surface in pixels. */
typedef struct PvPoint {
  int32_t x, y;
} PvPoint;

/* A handler of the kernel as the host calls it: code(data, ...). */
typedef struct PvMethod {
  void *code;
  void *data;
} PvMethod;

/* The signatures behind PvMethod.code of the Get...Handler functions. Buttons:
 * left 0, right 1, middle 2. Shift bits: Shift 1, Alt 2, Ctrl 4, held buttons
 * 8/16/32 (left/right/middle), double click 64. */
typedef void (*PvMouseButtonFn)(void *data, void *sender, int32_t button, int32_t shift,
                                int32_t x, int32_t y);
typedef void (*PvMouseMoveFn)(void *data, void *sender, int32_t shift, int32_t x, int32_t y);
typedef void (*PvMouseWheelFn)(void *data, void *sender, int32_t shift, int32_t delta,
                               const PvPoint *mousePos, uint8_t *handled);
typedef void (*PvPaintFn)(void *data, void *sender);

/* Event callbacks. The parameter of EV_ERROR is the address of the error text. */
typedef void (*PvEventFn)(PvMapView *view, int32_t code);
typedef void (*PvEventFnAdv)(PvMapView *view, int32_t code, intptr_t param);

/* A view's options, 256 bytes, the same bytes the map file stores. */
typedef struct TMapViewParam {
  int32_t Mode;
  uint8_t Reserved1[4];
  double Scale;
  double CenterX;
  double CenterY;
  uint32_t SelectFlags;
  int32_t KeepViewOnResize;
  double ScaleMin;
  double ScaleMax;
  int32_t MouseEnabled;
  int32_t InfoSetsCurrent;
  int32_t RasterPalette;
  int32_t BusyCursor;
  int32_t ClampToExtent;
  int32_t WheelReverse;
  uint32_t EventMask;
  float HideSizeFactor;
  int32_t FixedExtent;
  uint8_t Reserved2[4];
  double FixedXMin;
  double FixedYMin;
  double FixedXMax;
  double FixedYMax;
  int32_t ScaleAsWidth;
  int32_t ErrorsAsEvents;
  int32_t HideSizeExact;
  int32_t HideSizeFromBitmaps;
  int32_t DrawingEnabled;
  float ZoomFactor;
  int32_t WheelDivisor;
  int32_t ArcPoints;
  int32_t KeyMovingTurns3D;
  int32_t NoRegionMerge;
  uint32_t EditRestrictions;
  uint8_t Reserved3[84];
} TMapViewParam;

/* View life cycle. A host control is a QWidget*; a device or canvas is a
 * QImage* that the view draws into; null (or (void*)-1 for a device) makes a
 * view without a device, which keeps layers but never draws. */
PV_API PvMapView *CreateMapViewAdv(void *hostWidget, void *wheelWidget) PV_NOEXCEPT;
PV_API PvMapView *CreateMapView(void *hostWidget) PV_NOEXCEPT;
PV_API PvMapView *CreateMapByDC(void *deviceImage) PV_NOEXCEPT;
PV_API PvMapView *CreateMapViewByWindow(void *deviceImage) PV_NOEXCEPT;
PV_API PvMapView *CreateMapViewByCanvas(PvPicture *canvasImage) PV_NOEXCEPT;
PV_API pv_bool MapInit(PvMapView *view) PV_NOEXCEPT;
PV_API pv_bool DeInit(PvMapView *view) PV_NOEXCEPT;
PV_API void MapFree(PvMapView *view) PV_NOEXCEPT;
PV_API void SetClientRect(PvMapView *view, int32_t left, int32_t top, int32_t right, int32_t bottom) PV_NOEXCEPT;
PV_API pv_colorref SetBGColor(PvMapView *view, pv_colorref color) PV_NOEXCEPT;

/* The kernel's handlers, for hosts that wire them to their own control. */
PV_API PvMethod *GetMouseDownHandler(PvMethod *result, PvMapView *view) PV_NOEXCEPT;
PV_API PvMethod *GetMouseMoveHandler(PvMethod *result, PvMapView *view) PV_NOEXCEPT;
PV_API PvMethod *GetMouseUpHandler(PvMethod *result, PvMapView *view) PV_NOEXCEPT;
PV_API PvMethod *GetMouseWheelHandler(PvMethod *result, PvMapView *view) PV_NOEXCEPT;
PV_API PvMethod *GetOnPaintHandler(PvMethod *result, PvMapView *view) PV_NOEXCEPT;

/* Options and mouse mode. SetMapViewParam may write back into the record. */
PV_API void GetMapViewParam(PvMapView *view, TMapViewParam *param) PV_NOEXCEPT;
PV_API void SetMapViewParam(PvMapView *view, TMapViewParam *param) PV_NOEXCEPT;
PV_API pv_bool ChangeMode(PvMapView *view, uint8_t mode) PV_NOEXCEPT;

/* The kernel's handlers called directly. Points are window client pixels
 * (MouseWheel's mousePos and MouseWheelSmp's x, y are screen pixels); the Smp
 * forms take the shift bits as a plain integer and no sender. */
PV_API void MouseDown(PvMapView *view, void *sender, int32_t button, int32_t shift, int32_t x, int32_t y) PV_NOEXCEPT;
PV_API void MouseDownSmp(PvMapView *view, int32_t button, int32_t shiftBits, int32_t x, int32_t y) PV_NOEXCEPT;
PV_API void MouseMove(PvMapView *view, void *sender, int32_t shift, int32_t x, int32_t y) PV_NOEXCEPT;
PV_API void MouseMoveSmp(PvMapView *view, int32_t shiftBits, int32_t x, int32_t y) PV_NOEXCEPT;
PV_API void MouseUp(PvMapView *view, void *sender, int32_t button, int32_t shift, int32_t x, int32_t y) PV_NOEXCEPT;
PV_API void MouseUpSmp(PvMapView *view, int32_t button, int32_t shiftBits, int32_t x, int32_t y) PV_NOEXCEPT;
/* handled: set to 1 when the kernel zoomed. */
PV_API void MouseWheel(PvMapView *view, void *sender, int32_t shift, int32_t wheelDelta,
                       const PvPoint *mousePos, uint8_t *handled) PV_NOEXCEPT;
/* Returns the handled flag, starting from handledIn. */
PV_API pv_bool MouseWheelSmp(PvMapView *view, int32_t shiftBits, int32_t wheelDelta, int32_t x,
                             int32_t y, pv_bool handledIn) PV_NOEXCEPT;
PV_API void EscKey(PvMapView *view) PV_NOEXCEPT;
/* Scrolls the map content by dx, dy pixels in steps of 4 (KeyMoving) or step pixels. */
PV_API void KeyMoving(PvMapView *view, int32_t dx, int32_t dy) PV_NOEXCEPT;
PV_API void KeyMovingAdv(PvMapView *view, int32_t dx, int32_t dy, int32_t step) PV_NOEXCEPT;
/* The last pointer position over the map in pixels and map units; the Adv form
 * adds degrees and returns 0 when the view has no projection giving them. */
PV_API void GetMousePos(PvMapView *view, int32_t *px, int32_t *py, double *x, double *y) PV_NOEXCEPT;
PV_API pv_bool GetMousePosAdv(PvMapView *view, int32_t *px, int32_t *py, double *x, double *y,
                              double *lon, double *lat) PV_NOEXCEPT;
/* Editing the edit layer's objects. DelKey and DelKeySafe delete the current
 * node of the node-edited object (DelKeySafe refusing a one-part line under two
 * points or a one-part area under a triangle), else the selected objects; they
 * return the edit layer index (negative) when there is none. GroupSelObjs joins
 * the selected lines or areas into the first (simple: hole flags kept, else by
 * ring depth); UnGroupObj gives the number of objects made from the parts after
 * the first. */
PV_API int32_t DelKey(PvMapView *view) PV_NOEXCEPT;
PV_API int32_t DelKeySafe(PvMapView *view) PV_NOEXCEPT;
PV_API pv_bool GroupSelObjs(PvMapView *view, pv_bool simple) PV_NOEXCEPT;
PV_API pv_bool UnGroupSelObj(PvMapView *view) PV_NOEXCEPT;
PV_API int32_t UnGroupObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API pv_bool IsEditNode(PvMapView *view) PV_NOEXCEPT;
PV_API pv_bool SetEditNodeMode(PvMapView *view, int32_t id, pv_bool on) PV_NOEXCEPT;
/* The map length of the line being built by clicks; 0.0 before its second point. */
PV_API double GetLengthPartiallyCreatedObj(PvMapView *view) PV_NOEXCEPT;

/* Event channel. With no callback the events are queued for a window that
 * receives a key press of the given virtual-key code after each one. */
PV_API void SetEventFunction(PvMapView *view, PvEventFn callback) PV_NOEXCEPT;
PV_API void SetEventFunctionAdv(PvMapView *view, PvEventFnAdv callback) PV_NOEXCEPT;
PV_API void InitEventMessage(PvMapView *view, void *window, uint8_t virtualKey) PV_NOEXCEPT;
PV_API pv_bool GetMessageParam(PvMapView *view, int32_t *code, int32_t *param) PV_NOEXCEPT;
PV_API int32_t GetAddEventParam(PvMapView *view) PV_NOEXCEPT;

/* Coordinates, extents, scale and zoom. Window pixels are ints (y downwards),
 * map coordinates doubles (y upwards). A non-finite argument is refused: the
 * call changes nothing and writes nothing. None of the fitting functions redraws. */
PV_API void WindowToMapXY(PvMapView *view, double *x, double *y, int32_t windowX, int32_t windowY) PV_NOEXCEPT;
PV_API void MapToWindowXY(PvMapView *view, int32_t *windowX, int32_t *windowY, double x, double y) PV_NOEXCEPT;
PV_API void HideWindowToMapXY(PvMapView *view, double *x, double *y, int32_t hideX, int32_t hideY) PV_NOEXCEPT;
PV_API void MapToHideWindowXY(PvMapView *view, int32_t *hideX, int32_t *hideY, double x, double y) PV_NOEXCEPT;
PV_API void GetMapRect(PvMapView *view, double *xmin, double *ymin, double *xmax, double *ymax) PV_NOEXCEPT;
PV_API void GetMapExtent(PvMapView *view, double *xmin, double *ymin, double *xmax, double *ymax) PV_NOEXCEPT;
PV_API void FixupLayers(PvMapView *view) PV_NOEXCEPT;
PV_API void FixupLayer(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void FixupSelObjLayer(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void FixupSelObj(PvMapView *view) PV_NOEXCEPT;
PV_API void FixupScope(PvMapView *view, double xmin, double ymin, double xmax, double ymax) PV_NOEXCEPT;
PV_API void ZoomIn(PvMapView *view, int32_t windowX, int32_t windowY, double factor) PV_NOEXCEPT;
PV_API void RestoreLastScalePos(PvMapView *view) PV_NOEXCEPT;
/* Map units per centimetre of screen at scale k; 1e308 for 0. */
PV_API double ChangeScalePresentation(PvMapView *view, double k) PV_NOEXCEPT;
/* Angles in radians; centre and shift point at three doubles (x, y, z). */
PV_API void SetView3D(PvMapView *view, double a, double b, const double *centre) PV_NOEXCEPT;
PV_API void SetViewRel3D(PvMapView *view, double da, double db, const double *shift) PV_NOEXCEPT;

/* The MapInfo types of attribute fields. */
enum PvFieldType {
  PV_FIELD_CHARACTER = 1,
  PV_FIELD_INTEGER = 2,
  PV_FIELD_SMALL_INTEGER = 3,
  PV_FIELD_DECIMAL = 4,
  PV_FIELD_FLOAT = 5,
  PV_FIELD_DATE = 6,
  PV_FIELD_LOGICAL = 7
};

/* An attribute field definition: its type (a PvFieldType), width and decimals.
 * Names given to the kernel are copied; names it gives out point into its
 * storage. */
typedef struct PvFieldSpec {
  const char *name;
  int32_t type, width, decimals;
} PvFieldSpec;

/* The layer list. Index 0 is drawn first; ids are never reused within a view.
 * A bad index gives the function's failure value (0, -1, null, or nothing). */
/* Opening a shapefile or a MapInfo table waits at most 1 s for a save of it
 * under way in another thread or process; after that the table is read as
 * that save recorded it. A save waits at most 3 s for the saves of other
 * tables in its folder, then fails. */
PV_API pv_bool AddLayer(PvMapView *view, const char *fileName) PV_NOEXCEPT;
PV_API int32_t AddLayerA(PvMapView *view, const char *fileName) PV_NOEXCEPT;
/* The new layer's fields come from the table fields with the given indices. */
PV_API int32_t AddLayerWithSpecAttr(PvMapView *view, const char *fileName, int32_t count,
                                    const int32_t *fieldIndices) PV_NOEXCEPT;
PV_API void AddLayers(PvMapView *view, const char *const *fileNames, int32_t count) PV_NOEXCEPT;
/* Projection kind: 0 the view's, 2 plain, 3 Gauss-Krueger, 4 UTM, 5 geographic. */
PV_API int32_t CreateLay(PvMapView *view, const char *name, double xmin, double ymin, double xmax,
                         double ymax, int32_t projKind, int32_t zone, int32_t units,
                         const PvFieldSpec *fields, int32_t fieldCount) PV_NOEXCEPT;
/* A new layer (current and edit layer) cloned from the layer at index: its
 * objects inside the rectangle are copied, its areas crossing the rectangle's
 * edge are clipped to it, and other objects crossing it are left out. The new
 * layer's id; -1 for a bad index. */
PV_API int32_t CreateClipLay(PvMapView *view, int32_t index, double xmin, double ymin, double xmax,
                             double ymax) PV_NOEXCEPT;
PV_API pv_bool InsertLayerAfter(PvMapView *view, const char *fileName, int32_t index) PV_NOEXCEPT;
PV_API pv_bool InsertLayerBefore(PvMapView *view, const char *fileName, int32_t index) PV_NOEXCEPT;
PV_API pv_bool DelLayer(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void CloseAll(PvMapView *view) PV_NOEXCEPT;
PV_API int32_t GetAmountLays(PvMapView *view) PV_NOEXCEPT;
PV_API void SetCurrentLay(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API int32_t GetCurrentLay(PvMapView *view) PV_NOEXCEPT;
/* An index outside the list clears the edit layer. */
PV_API void SetEditLay(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API int32_t GetEditLay(PvMapView *view) PV_NOEXCEPT;
PV_API int32_t GetLayId(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API int32_t GetLayIndexById(PvMapView *view, int32_t layerId) PV_NOEXCEPT;
/* Move the current layer just after or before the layer at index. */
PV_API void MoveLayerAfter(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void MoveLayerBefore(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool MoveLayerAfterExt(PvMapView *view, int32_t from, int32_t to) PV_NOEXCEPT;
PV_API pv_bool MoveLayerBeforeExt(PvMapView *view, int32_t from, int32_t to) PV_NOEXCEPT;
/* Move count layers starting at the current one. */
PV_API pv_bool MoveLayersAfter(PvMapView *view, int32_t to, int32_t count) PV_NOEXCEPT;
PV_API pv_bool MoveLayersBefore(PvMapView *view, int32_t to, int32_t count) PV_NOEXCEPT;
PV_API void ReverseLayes(PvMapView *view) PV_NOEXCEPT;

/* Layer names, fonts, visibility, parameters and extent. */
PV_API const char *GetLayName(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool SetLayName(PvMapView *view, int32_t index, const char *name) PV_NOEXCEPT;
PV_API const char *GetLabelFontName(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void SetLabelFontName(PvMapView *view, int32_t index, const char *fontName) PV_NOEXCEPT;
PV_API const char *GetFontNameUniform(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void SetFontNameUniform(PvMapView *view, int32_t index, const char *fontName) PV_NOEXCEPT;
PV_API void SetVisibleLay(PvMapView *view, int32_t index, pv_bool visible) PV_NOEXCEPT;
/* Visible at the current scale. */
PV_API pv_bool IsVisibleLay(PvMapView *view, int32_t index) PV_NOEXCEPT;
/* The layer's 512-byte parameter record, copied whole out or in. */
PV_API void GetViewParam(PvMapView *view, int32_t index, void *layerViewParam) PV_NOEXCEPT;
PV_API void SetViewParam(PvMapView *view, int32_t index, const void *layerViewParam) PV_NOEXCEPT;
/* Four zeros for a layer without extent. */
PV_API pv_bool GetLayExtent(PvMapView *view, int32_t index, double *xmin, double *ymin,
                            double *xmax, double *ymax) PV_NOEXCEPT;
/* Fills the UI-id cache (on) or drops it (off); 0 without a numeric UI field. */
PV_API pv_bool CasheUI(PvMapView *view, int32_t index, pv_bool on) PV_NOEXCEPT;
/* The layer's part records and vertices from its store file (the layer's file
 * name with the extension ".mpp"), mapped into memory. mode 1: copy-on-write,
 * edits stay in the process; 0: read-write, edits in place reach the file.
 * FileMapping unmaps (0) the store or maps it again (1).
 *
 * Another process may cut a store file while it is mapped; reading a page past
 * the new end of the file raises SIGBUS. The library guards its mapped stores
 * against that with a process-wide SIGBUS handler (sigaction, SA_SIGINFO),
 * installed once, when the first store is mapped, and never removed. A SIGBUS
 * inside a guarded store puts zero-filled pages in place of the lost ones, so
 * the reader goes on reading zeros; the layer then unmaps the store and
 * reports the disk failure. Any other SIGBUS goes to the handler that was in
 * force when the library installed its own (with the default action there,
 * the process ends as it would have without the library's handler).
 *
 * A host with a SIGBUS handler of its own either installs it before the first
 * store is mapped (the library then passes every SIGBUS that is not its own
 * on to it), or, installing it later, keeps the action it replaces (the old
 * action sigaction gives back) and calls that handler for every SIGBUS the
 * host does not handle itself, with the same three arguments when it has
 * SA_SIGINFO. A host that replaces the handler without calling the previous
 * one turns the guard off, silently: nothing tells the library, the stores
 * stay mapped, and a cut store file then brings the host's handler a SIGBUS
 * it does not expect; if that handler returns, the same read faults again.
 *
 * At most 512 stores are guarded, that is mapped, at once in a process;
 * mapping one more fails as any other mapping failure does (the message box,
 * the layer stays unmapped) until another store is unmapped. */
PV_API void WriteCopy(PvMapView *view, int32_t index, int32_t mode) PV_NOEXCEPT;
PV_API void FileMapping(PvMapView *view, int32_t index, pv_bool on) PV_NOEXCEPT;
/* Memory of map objects. Objects and their vertices are carved from one range
 * of addresses reserved when the first object is made, backed by nothing until
 * used. The library asks the system for huge pages over it
 * (madvise(MADV_HUGEPAGE)): where transparent huge pages are on ("madvise" or
 * "always"), each 2 MiB a layer fills is made usable by one page fault instead
 * of 512, which takes a first .TAB read in a fresh process from about 1.9 to
 * about 1.3 times GDAL's reading alone (measured by bench_tab_read; asking
 * for no huge pages, or making small pages usable in advance, did not come
 * near). Pages go back to the system a whole 2 MiB stretch at a time, once no
 * object is left in it, so the system's collapsing of small pages into huge
 * ones never makes pages the library gave back resident again; emptied pages
 * of a stretch still in use stay with the library for the next objects.
 * Where the system compacts memory to find a huge page at a fault (its
 * "defrag" setting "always" or "madvise"), the thread making objects (the one
 * that reads a layer) may wait for it; a host that cannot afford such a wait
 * sets "defer" or "defer+madvise", and gets small pages where none is free.
 *
 * After the last layer is closed and the view freed, every object's pages
 * are back with the system. What stays resident is not the objects: the code
 * and data pages of the libraries loaded for the first table (GDAL, PROJ,
 * the table library), GDAL's driver tables, registered once per process, and
 * freed blocks the C library's heap keeps for reuse (malloc_trim gives them
 * back). Measured by bench_tab_read after 20 reads of a 4,600-object .TAB,
 * each from opening to the view freed: 16.3 MiB more resident than before the
 * first, 4.7 MiB of it the heap's free blocks and all but 0.7 MiB of the rest
 * pages of the libraries' files; GDAL reading the same table alone keeps
 * 12.7 MiB (a shapefile, read without GDAL: 2.5 MiB). */
/* The kernel's layer-properties dialog for the view's layers, application-modal;
 * returns when it is closed. host: the QWidget* that parents it, or null.
 * Nothing for a view without layers. */
PV_API void ChangeParamLaysByVisual(PvMapView *view, void *host) PV_NOEXCEPT;

/* A named copy of the top-left width x height pixels of a QImage*; its position
 * in the view's list, -1 without an image or with a size that is not positive. */
PV_API int32_t AddAssocBmp(PvMapView *view, const char *name, PvPicture *canvasImage, int32_t width,
                           int32_t height) PV_NOEXCEPT;
/* Frames of a DICOM file, -1 on failure. */
PV_API int32_t GetDicomFrameCount(PvMapView *view, const char *fileName) PV_NOEXCEPT;
/* Reduces a raster layer's picture to 256 colours: method 0 the fixed colour
 * cube, method 1 a learned palette of `colours` entries (1 to 256) sampling
 * every `sampleFactor`-th pixel (1 to 80). 0 for a layer without a 24- or
 * 32-bit picture, another method or a refused picture. */
PV_API pv_bool ConvertRastrToIndexColors(PvMapView *view, int32_t index, int32_t method, int32_t colours,
                                         int32_t sampleFactor) PV_NOEXCEPT;
/* Saves a raster layer's picture as <base>_pal.BMP beside its file; 0 on failure. */
PV_API pv_bool WriteIndexRastrToFile(PvMapView *view, int32_t index) PV_NOEXCEPT;

/* Attribute field information; the first two forms work on the current layer. */
PV_API int32_t Get_DB_Field_Count(PvMapView *view) PV_NOEXCEPT;
PV_API int32_t Get_DB_Field_CountExt(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool Get_DBTypeInfo(PvMapView *view, int32_t field, PvFieldSpec *spec) PV_NOEXCEPT;
PV_API pv_bool Get_DBTypeInfoExt(PvMapView *view, int32_t index, int32_t field,
                                 PvFieldSpec *spec) PV_NOEXCEPT;
PV_API pv_bool GetDBTypeInfo(PvMapView *view, int32_t index, int32_t field, int32_t *type,
                             int32_t *width, int32_t *decimals) PV_NOEXCEPT;

/* Drawing the whole map. The map is rendered off screen and copied to the
 * window; a painter handed to a callback draws on the off-screen image. */
typedef void (*PvLayerDrawFn)(PvMapView *view, int32_t layerIndex, void *painter);
/* key: the object's user id when the layer was set up for user ids, else its id;
 * x, y: the object's anchor in off-screen pixels. */
typedef void (*PvObjectDrawFn)(PvMapView *view, int32_t layerIndex, void *painter, int32_t key,
                               int32_t x, int32_t y, int32_t reserved);
typedef void (*PvFinalMapFn)(PvMapView *view, void *painter);
PV_API void FullDraw(PvMapView *view) PV_NOEXCEPT;
PV_API void FullReDraw(PvMapView *view) PV_NOEXCEPT;
PV_API void OnPaint(PvMapView *view, void *sender) PV_NOEXCEPT;
/* Copies the map under the window rectangle (x1, y1)-(x2, y2) onto a QPainter*,
 * rendered anew at factor times the resolution unless factor is 1. */
PV_API void CopyScreen(PvMapView *view, PvCanvas *painter, int32_t x1, int32_t y1, int32_t x2,
                       int32_t y2, float factor) PV_NOEXCEPT;
PV_API pv_bool SetAddDrawFunction(PvMapView *view, int32_t index, PvObjectDrawFn callback) PV_NOEXCEPT;
PV_API pv_bool SetAddDrawFunctionAdv(PvMapView *view, int32_t index, PvObjectDrawFn callback,
                                     pv_bool userIds) PV_NOEXCEPT;
PV_API pv_bool SetAddDrawInitFunction(PvMapView *view, int32_t index, PvLayerDrawFn callback) PV_NOEXCEPT;
PV_API void SetAddDrawFinalMapFunction(PvMapView *view, PvFinalMapFn callback) PV_NOEXCEPT;

/* Styles of the drawing surface for the host's own drawing in its callbacks.
 * Pen styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none,
 * 6 inside frame; brush styles: 0 solid, 1 none, 2-7 hatches. Sizes in pixels. */
PV_API void SetBrushColor(PvMapView *view, pv_colorref color) PV_NOEXCEPT;
PV_API void SetPenColor(PvMapView *view, pv_colorref color) PV_NOEXCEPT;
PV_API void SetFontColor(PvMapView *view, pv_colorref color) PV_NOEXCEPT;
PV_API void SetPenStyle(PvMapView *view, uint8_t style) PV_NOEXCEPT;
PV_API void SetBrushStyle(PvMapView *view, uint8_t style) PV_NOEXCEPT;
PV_API void SetPenWidth(PvMapView *view, int32_t width) PV_NOEXCEPT;
PV_API void SetFontSize(PvMapView *view, int32_t size) PV_NOEXCEPT;
PV_API void SetFontName(PvMapView *view, const char *fontName) PV_NOEXCEPT;

/* An 8 x 8 sample of a MapInfo fill pattern, into a QImage* (resized) or drawn
 * at (0, 0) of a QPainter*. 1 made, 0 refused. */
PV_API pv_bool CreateBrushBitmap(PvMapView *view, PvPicture *bitmap, pv_colorref color,
                                 pv_colorref background, int32_t pattern, pv_bool transparent) PV_NOEXCEPT;
PV_API pv_bool CreateBrushBitmapOnCanvas(PvMapView *view, PvCanvas *painter, pv_colorref color,
                                         pv_colorref background, int32_t pattern,
                                         pv_bool transparent) PV_NOEXCEPT;
/* A line and a framed, filled rectangle on a QPainter* with the kernel's pens
 * and brushes (pen: colour, MapInfo line pattern, width). 1 drawn, 0 refused. */
PV_API pv_bool DrawSpecialLine(PvMapView *view, PvCanvas *painter, int32_t x1, int32_t y1, int32_t x2,
                               int32_t y2, pv_colorref penColor, int32_t penPattern,
                               int32_t penWidth) PV_NOEXCEPT;
PV_API pv_bool DrawSpecialRect(PvMapView *view, PvCanvas *painter, int32_t left, int32_t top,
                               int32_t right, int32_t bottom, pv_colorref brushColor,
                               pv_colorref brushBackground, int32_t brushPattern,
                               pv_bool transparent, pv_colorref penColor, int32_t penPattern,
                               int32_t penWidth) PV_NOEXCEPT;
/* Every layer's relative symbol size. */
PV_API void SetRelSymbolSize(PvMapView *view, double factor) PV_NOEXCEPT;

/* Object geometry. Parts are numbered from 0. Vertex arrays are sized by a
 * count query first (GetNumVertexObj); the kernel only reads the arrays it is
 * given. Setting a part index outside the object appends a part; a count of 0
 * or less deletes the part when the object keeps another one (result 0). A
 * region's ring whose last point differs from its first gets a closing point.
 * Types are masks: 1 shifted left by the type number (a region gives 128). */
/* The layer's object count, then its object ids in list order into an array of that size. */
PV_API int32_t GetAmountAllObjects(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool GetAllObjects(PvMapView *view, int32_t index, int32_t *ids) PV_NOEXCEPT;
/* The anchor of an object (where its label goes); of every object in list
 * order into an array sized by GetAmountAllObjects (an object without
 * geometry leaves its slot as it was). */
PV_API pv_bool GetObjCenter(PvMapView *view, int32_t index, int32_t id, double *x, double *y) PV_NOEXCEPT;
PV_API pv_bool GetObjCenters(PvMapView *view, int32_t index, TPointD *centers) PV_NOEXCEPT;
/* Moves or copies an object to another layer: *id becomes its new id there;
 * it keeps its pens, brushes or symbol, and its values only with withValues
 * and fields of the same types in both layers. Moving the object whose nodes
 * are edited ends node editing (EV_NODE_EDIT 0). 0 for a bad index or id. */
PV_API pv_bool MoveObj(PvMapView *view, int32_t srcIndex, int32_t *id, int32_t dstIndex,
                       pv_bool withValues) PV_NOEXCEPT;
PV_API pv_bool CopyObj(PvMapView *view, int32_t srcIndex, int32_t *id, int32_t dstIndex,
                       pv_bool withValues) PV_NOEXCEPT;
/* The lowest layer index with a user-id field and an object of that user id; -1 when none. */
PV_API int32_t GetLayByObj(PvMapView *view, int32_t uiId) PV_NOEXCEPT;
/* Deleting objects: with the layer's keep-deleted option the objects go onto
 * its deleted-object stack, from which RestoreDelObj puts the top one back
 * (with its old id when keepOldId is set and the id is free) and returns its
 * id, -1 when the stack is empty. */
PV_API pv_bool IsExistObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API void DeleteObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API void DeleteSelObjs(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void ClearDelObjs(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void PopDelObj(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API int32_t GetCountDelObj(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API int32_t RestoreDelObj(PvMapView *view, int32_t index, pv_bool keepOldId) PV_NOEXCEPT;
/* Hidden objects are not drawn, labelled or hit; hiding a selected object
 * unselects it. With SelectFlags bit 4 only the current layer takes it (0). */
PV_API pv_bool IsVisibleObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API pv_bool SetVisibleObj(PvMapView *view, int32_t index, int32_t id, pv_bool visible) PV_NOEXCEPT;
PV_API int32_t GetTypeObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API int32_t GetNumPartsObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API int32_t GetNumVertexObj(PvMapView *view, int32_t index, int32_t id, int32_t part) PV_NOEXCEPT;
PV_API pv_bool GetVertexObj(PvMapView *view, int32_t index, int32_t id, int32_t part,
                            TPointD *points) PV_NOEXCEPT;
PV_API pv_bool GetVertexObjAdv(PvMapView *view, int32_t index, int32_t id, int32_t part,
                               TPointD *points, int32_t *hole) PV_NOEXCEPT;
PV_API pv_bool SetVertexObj(PvMapView *view, int32_t index, int32_t id, int32_t part,
                            const TPointD *points, int32_t count) PV_NOEXCEPT;
/* hole: 1 marks the part as a hole of an area object. */
PV_API pv_bool SetVertexObjAdv(PvMapView *view, int32_t index, int32_t id, int32_t part,
                               const TPointD *points, int32_t count, int32_t hole) PV_NOEXCEPT;
/* count x, y, z triples; the plane points are the view's 3-D projection. The part index used, -1. */
PV_API int32_t SetVertex3DObj(PvMapView *view, int32_t index, int32_t id, int32_t part,
                              const double *xyz, int32_t count) PV_NOEXCEPT;
PV_API pv_bool GetRectObj(PvMapView *view, int32_t index, int32_t id, double *xmin, double *ymin,
                          double *xmax, double *ymax) PV_NOEXCEPT;

/* Measures: 0.0 (distances 1e308) for a bad index or an unknown object. */
PV_API double GetSquareObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API double GetLengthObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API double GetLengthPartObj(PvMapView *view, int32_t index, int32_t id, int32_t part) PV_NOEXCEPT;
/* Twice the signed area of the ring, positive counter-clockwise. */
PV_API double GetConturDirection(PvMapView *view, int32_t index, int32_t id, int32_t part) PV_NOEXCEPT;
/* Negative inside an area object. */
PV_API double GetDistanceToObj(PvMapView *view, int32_t index, int32_t id, double x, double y) PV_NOEXCEPT;
PV_API double GetDistanceToObjAdv(PvMapView *view, int32_t index, int32_t id, double x, double y,
                                  double *nearestX, double *nearestY) PV_NOEXCEPT;
PV_API pv_bool TouchBoundObj(PvMapView *view, int32_t index, int32_t firstId, int32_t secondId,
                             double tolerance) PV_NOEXCEPT;
/* 0 when an object has more than one part. */
PV_API pv_bool TestSimplicityObjs(PvMapView *view, int32_t index) PV_NOEXCEPT;

/* The layer extent: recomputed from the objects, replaced when empty or widened;
 * each answers 1, or 0 for an index outside the list. */
PV_API pv_bool ReCalcLayExtent(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool SetLayExtent(PvMapView *view, int32_t index, double xmin, double ymin, double xmax,
                            double ymax) PV_NOEXCEPT;
/* extend 0 replaces the extent. */
PV_API pv_bool SetLayExtentAdv(PvMapView *view, int32_t index, double xmin, double ymin, double xmax,
                               double ymax, pv_bool extend) PV_NOEXCEPT;

/* Writes the layer as a shapefile when the name's extension is ".SHP", else as a
 * MapInfo table (".tab" replaces any other extension); a null name writes under
 * the layer's own name. 1 written, 0 otherwise. */
PV_API pv_bool WriteToFile(PvMapView *view, int32_t index, const char *fileName) PV_NOEXCEPT;
/* Opens a shapefile into the layer of that name (projKind 0) or a new layer,
 * keeping the shapes that meet the rectangle when it is valid. The layer id, -1
 * on failure. */
PV_API int32_t OpenShpLay(PvMapView *view, const char *fileName, double xmin, double ymin, double xmax,
                          double ymax, int32_t projKind, int32_t zone, int32_t units) PV_NOEXCEPT;

/* Attribute fields and values. Values are texts. AddField gives the index of an
 * existing field of that name unchanged. GetValueFieldObject needs a buffer that
 * holds the value; the Restrict forms write at most size - 1 characters and a
 * zero (nothing at all for a size below 1). */
PV_API int32_t AddField(PvMapView *view, int32_t index, const char *name, int32_t type, int32_t width,
                        int32_t decimals) PV_NOEXCEPT;
PV_API pv_bool RemoveField(PvMapView *view, int32_t index, int32_t field) PV_NOEXCEPT;
PV_API int32_t GetFieldIndexByName(PvMapView *view, int32_t index, const char *name) PV_NOEXCEPT;
PV_API const char *GetFieldNameByIndex(PvMapView *view, int32_t index, int32_t field) PV_NOEXCEPT;
PV_API pv_bool GetValueFieldObject(PvMapView *view, int32_t index, int32_t id, int32_t field,
                                   char *buffer) PV_NOEXCEPT;
PV_API pv_bool GetValueFieldObjectRestrict(PvMapView *view, int32_t index, int32_t id, int32_t field,
                                           int32_t size, char *buffer) PV_NOEXCEPT;
PV_API pv_bool GetValueFieldObjectByName(PvMapView *view, int32_t index, int32_t id, const char *name,
                                         char *buffer) PV_NOEXCEPT;
PV_API pv_bool GetValueFieldObjectByNameRestrict(PvMapView *view, int32_t index, int32_t id,
                                                 const char *name, int32_t size, char *buffer) PV_NOEXCEPT;
PV_API pv_bool SetValueFieldObject(PvMapView *view, int32_t index, int32_t id, int32_t field,
                                   const char *text) PV_NOEXCEPT;
PV_API pv_bool SetValueFieldObjectByName(PvMapView *view, int32_t index, int32_t id, const char *name,
                                         const char *text) PV_NOEXCEPT;
/* Label offsets from and into the fields "XLabelPos" and "YLabelPos". */
PV_API pv_bool ReadLabelPos(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool WriteLabelPos(PvMapView *view, int32_t index) PV_NOEXCEPT;

/* User ids: the integer value of the layer's user-id field (a field of type 2,
 * 3 or 4 named in the layer's parameters); -1 where the text is no integer.
 * Lists are sized by GetCountObjsByUI, GetSizeSelectObjects or the object count. */
PV_API int32_t GetIdObjByUI(PvMapView *view, int32_t index, int32_t uiId) PV_NOEXCEPT;
PV_API int32_t GetUIObjById(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API int32_t GetCountObjsByUI(PvMapView *view, int32_t index, int32_t uiId) PV_NOEXCEPT;
PV_API void GetObjsByUI(PvMapView *view, int32_t index, int32_t uiId, int32_t *ids) PV_NOEXCEPT;
PV_API pv_bool GetUISelectObjects(PvMapView *view, int32_t index, int32_t *uiIds) PV_NOEXCEPT;
PV_API pv_bool GetUIAllObjects(PvMapView *view, int32_t index, int32_t *uiIds) PV_NOEXCEPT;

/* Selection on one layer. Points and rectangles are in map units; add toggles
 * the objects found instead of replacing the selection. With SelectFlags bit 4
 * only the current layer's selection can be changed (0 for others). The ids
 * of GetSelectObjects come in selection order into an array sized by
 * GetSizeSelectObjects. */
PV_API pv_bool ClearLaySelection(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool IsSelectObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API pv_bool SetSelectObj(PvMapView *view, int32_t index, int32_t id, pv_bool select) PV_NOEXCEPT;
PV_API pv_bool SetSelectUIObj(PvMapView *view, int32_t index, int32_t uiId, pv_bool select) PV_NOEXCEPT;
/* The selection look of one object on or off; the selection stays as it is. */
PV_API void SelVisualObj(PvMapView *view, int32_t index, int32_t id, pv_bool on) PV_NOEXCEPT;
PV_API int32_t GetSizeSelectObjects(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API pv_bool GetSelectObjects(PvMapView *view, int32_t index, int32_t *ids) PV_NOEXCEPT;
/* Objects whose box meets the rectangle; whose geometry meets it; whose
 * geometry meets the polygon of count points (only read). */
PV_API pv_bool SelFeaByRect(PvMapView *view, int32_t index, pv_bool add, double xmin, double ymin, double xmax,
                            double ymax) PV_NOEXCEPT;
PV_API pv_bool SelObjByRectStrict(PvMapView *view, int32_t index, pv_bool add, double xmin, double ymin,
                                  double xmax, double ymax) PV_NOEXCEPT;
PV_API pv_bool SelObjByPolygon(PvMapView *view, int32_t index, const TPointD *points, int32_t count,
                               pv_bool add) PV_NOEXCEPT;
/* Hit tests at a map point: the id of the visible object under it (-1 when
 * none); whether it hits one object; whether a line passes within tolerance
 * pixels of it. */
PV_API int32_t FindObjByPt(PvMapView *view, int32_t index, double x, double y) PV_NOEXCEPT;
PV_API pv_bool PtInObj(PvMapView *view, int32_t index, int32_t id, double x, double y) PV_NOEXCEPT;
PV_API pv_bool TestPointOnNearLine(PvMapView *view, int32_t index, int32_t id, double tolerance, double x,
                                   double y) PV_NOEXCEPT;
/* Cuts a one-part line at those of the count points that lie on it into new
 * polylines with the line's values; the line stays. outIds must hold count + 1
 * ids; *outCount is how many were made (0 when no point lies on the line). */
PV_API pv_bool DivideLine(PvMapView *view, int32_t index, int32_t id, int32_t count, const TPointD *points,
                          int32_t *outCount, int32_t *outIds) PV_NOEXCEPT;

/* Selection across the map. ClearSelection empties every layer's selection
 * (the current layer's only under SelectFlags bit 4) and returns 1 when
 * anything was selected. SelObjByPt selects at a map point from the top-most
 * layer down, as a click does (next steps through stacked objects, add
 * toggles); it sends no selection event and does not redraw, but a change of
 * the current layer it makes is announced. */
PV_API pv_bool ClearSelection(PvMapView *view) PV_NOEXCEPT;
PV_API pv_bool SelObjByPt(PvMapView *view, double x, double y, pv_bool add, pv_bool next) PV_NOEXCEPT;

/* Styles. Pens: colour, MapInfo line pattern, width (20 and more: MapInfo
 * widths in points). Brushes: fore and back colour, MapInfo fill pattern,
 * transparent flag. Symbols: name (a font, the MapInfo symbol set or a .BMP
 * file), style bits, number, size, colour; a name given out fills at most 512
 * bytes with its zero. Object functions give 0 for an unknown id; the brush
 * getters answer for areas only, GetSymbolObj for points only. */
PV_API void GetDrawPen(PvMapView *view, int32_t index, pv_colorref *color, int32_t *pattern,
                       int32_t *width) PV_NOEXCEPT;
PV_API void SetDrawPen(PvMapView *view, int32_t index, pv_colorref color, int32_t pattern,
                       int32_t width) PV_NOEXCEPT;
PV_API void GetDrawBrush(PvMapView *view, int32_t index, pv_colorref *fore, pv_colorref *back,
                         int32_t *pattern, int32_t *transparent) PV_NOEXCEPT;
PV_API void SetDrawBrush(PvMapView *view, int32_t index, pv_colorref fore, pv_colorref back,
                         int32_t pattern, int32_t transparent) PV_NOEXCEPT;
PV_API void GetDrawSymbol(PvMapView *view, int32_t index, char *name, int32_t *style,
                          int32_t *number, int32_t *size, pv_colorref *color) PV_NOEXCEPT;
PV_API void SetDrawSymbol(PvMapView *view, int32_t index, const char *name, int32_t style,
                          int32_t number, int32_t size, pv_colorref color) PV_NOEXCEPT;
PV_API pv_bool GetPenObj(PvMapView *view, int32_t index, int32_t id, pv_colorref *color,
                         int32_t *pattern, int32_t *width) PV_NOEXCEPT;
PV_API pv_bool SetPenObj(PvMapView *view, int32_t index, int32_t id, pv_colorref color,
                         int32_t pattern, int32_t width) PV_NOEXCEPT;
PV_API pv_bool GetPenSelObj(PvMapView *view, int32_t index, int32_t id, pv_colorref *color,
                            int32_t *pattern, int32_t *width) PV_NOEXCEPT;
PV_API pv_bool SetPenSelObj(PvMapView *view, int32_t index, int32_t id, pv_colorref color,
                            int32_t pattern, int32_t width) PV_NOEXCEPT;
PV_API pv_bool GetBrushObj(PvMapView *view, int32_t index, int32_t id, pv_colorref *fore,
                           pv_colorref *back, int32_t *pattern, int32_t *transparent) PV_NOEXCEPT;
PV_API pv_bool SetBrushObj(PvMapView *view, int32_t index, int32_t id, pv_colorref fore,
                           pv_colorref back, int32_t pattern, int32_t transparent) PV_NOEXCEPT;
PV_API pv_bool GetBrushSelObj(PvMapView *view, int32_t index, int32_t id, pv_colorref *fore,
                              pv_colorref *back, int32_t *pattern, int32_t *transparent) PV_NOEXCEPT;
PV_API pv_bool SetBrushSelObj(PvMapView *view, int32_t index, int32_t id, pv_colorref fore,
                              pv_colorref back, int32_t pattern, int32_t transparent) PV_NOEXCEPT;
PV_API void GetSymbolObj(PvMapView *view, int32_t index, int32_t id, char *name, int32_t *style,
                         int32_t *number, int32_t *size, pv_colorref *color,
                         double *angle) PV_NOEXCEPT;
PV_API pv_bool SetSymbolObj(PvMapView *view, int32_t index, int32_t id, const char *name,
                            int32_t style, int32_t number, int32_t size, pv_colorref color,
                            double angle) PV_NOEXCEPT;
PV_API pv_bool SetSymbolSelObj(PvMapView *view, int32_t index, int32_t id, const char *name,
                               int32_t style, int32_t number, int32_t size,
                               pv_colorref color) PV_NOEXCEPT;
PV_API void SetDefaultSymbolSelObj(PvMapView *view, int32_t index, const char *name, int32_t style,
                                   int32_t number, int32_t size, pv_colorref color) PV_NOEXCEPT;
/* In: the new default; out: the previous default's attributes. */
PV_API void SetDefaultPenSelObj(PvMapView *view, int32_t index, pv_colorref *color,
                                int32_t *pattern, int32_t *width) PV_NOEXCEPT;
PV_API void SetDefaultBrushSelObj(PvMapView *view, int32_t index, pv_colorref *fore,
                                  pv_colorref *back, int32_t *pattern,
                                  int32_t *transparent) PV_NOEXCEPT;
PV_API pv_bool ResetObjsToDefaultSel(PvMapView *view, int32_t index) PV_NOEXCEPT;

/* Thematic classes: class 0 is the layer's default class and always exists.
 * A class made from a pen, brush or symbol sets only that style; the others
 * come from the object's own styles. A bad layer index gives -1 for counts,
 * classes and new class indexes, 0 from SetClassObj, and no effect otherwise. */
PV_API int32_t GetThematicCount(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API void ClearThematic(PvMapView *view, int32_t index) PV_NOEXCEPT;
PV_API int32_t AddClassItemPen(PvMapView *view, int32_t index, pv_colorref color, int32_t pattern,
                               int32_t width) PV_NOEXCEPT;
PV_API int32_t AddClassItemBrush(PvMapView *view, int32_t index, pv_colorref fore,
                                 pv_colorref back, int32_t pattern,
                                 int32_t transparent) PV_NOEXCEPT;
PV_API int32_t AddClassItemSymb(PvMapView *view, int32_t index, const char *name, int32_t style,
                                int32_t number, int32_t size, pv_colorref color) PV_NOEXCEPT;
PV_API void SetClassItemPen(PvMapView *view, int32_t index, int32_t classIndex,
                            pv_colorref color, int32_t pattern, int32_t width) PV_NOEXCEPT;
PV_API void SetClassItemBrush(PvMapView *view, int32_t index, int32_t classIndex,
                              pv_colorref fore, pv_colorref back, int32_t pattern,
                              int32_t transparent) PV_NOEXCEPT;
PV_API void SetClassItemSymb(PvMapView *view, int32_t index, int32_t classIndex,
                             const char *name, int32_t style, int32_t number, int32_t size,
                             pv_colorref color) PV_NOEXCEPT;
/* Class 0 is never removed; the objects of the removed class go to class 0. */
PV_API void DeleteClassItem(PvMapView *view, int32_t index, int32_t classIndex) PV_NOEXCEPT;
PV_API pv_bool SetClassObj(PvMapView *view, int32_t index, int32_t id,
                           int32_t classIndex) PV_NOEXCEPT;
PV_API int32_t GetClassObj(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
PV_API void ClearClassObjs(PvMapView *view, int32_t index) PV_NOEXCEPT;

/* Styles by scale range, in force while the layer's style mode is 4: n ranges
 * of the view's scale (both ends inclusive, in the view's scale presentation),
 * per range classes of a pen, a brush and a symbol, and per object the class it
 * takes in each range. An object without a style for the range in force, or
 * every object when no range holds the scale, is not drawn. A bad layer index
 * gives 0, or -1 from AddScaleRange. */
PV_API pv_bool InitScaleThematic(PvMapView *view, int32_t index, int32_t n,
                                 int32_t m) PV_NOEXCEPT;
PV_API int32_t AddScaleRange(PvMapView *view, int32_t index, double lower,
                             double upper) PV_NOEXCEPT;
PV_API pv_bool SetScaleClassObj(PvMapView *view, int32_t index, int32_t range,
                                int32_t classIndex, int32_t id) PV_NOEXCEPT;
PV_API pv_bool AddScaleClassItemPen(PvMapView *view, int32_t index, int32_t range,
                                    int32_t classIndex, pv_colorref color, int32_t pattern,
                                    int32_t width) PV_NOEXCEPT;
PV_API pv_bool AddScaleClassItemBrush(PvMapView *view, int32_t index, int32_t range,
                                      int32_t classIndex, pv_colorref fore, pv_colorref back,
                                      int32_t pattern, int32_t transparent) PV_NOEXCEPT;
PV_API pv_bool AddScaleClassItemSymb(PvMapView *view, int32_t index, int32_t range,
                                     int32_t classIndex, const char *name, int32_t style,
                                     int32_t number, int32_t size,
                                     pv_colorref color) PV_NOEXCEPT;
/* As the Add functions, for a class item that exists; 0 otherwise. */
PV_API pv_bool SetScaleClassItemPen(PvMapView *view, int32_t index, int32_t range,
                                    int32_t classIndex, pv_colorref color, int32_t pattern,
                                    int32_t width) PV_NOEXCEPT;
PV_API pv_bool SetScaleClassItemBrush(PvMapView *view, int32_t index, int32_t range,
                                      int32_t classIndex, pv_colorref fore, pv_colorref back,
                                      int32_t pattern, int32_t transparent) PV_NOEXCEPT;
PV_API pv_bool SetScaleClassItemSymb(PvMapView *view, int32_t index, int32_t range,
                                     int32_t classIndex, const char *name, int32_t style,
                                     int32_t number, int32_t size,
                                     pv_colorref color) PV_NOEXCEPT;

/* Objects made through the view, returning the new id or -1. CreateObj's type
 * mask is 1 shifted left by the type: 0-3 a point at the first point, 5-9 one
 * part of the points (areas closed on a copy; 9 from two points: the ellipse in
 * their box); the caller's array is only read. CreateObj3D takes x, y, z
 * triples. inPixels: window pixels instead of map units. Pictures cover the
 * map rectangle. */
PV_API int32_t CreateObj(PvMapView *view, int32_t index, const TPointD *points, int32_t count,
                         int32_t typeMask) PV_NOEXCEPT;
PV_API int32_t CreateObj3D(PvMapView *view, int32_t index, const double *points3D, int32_t count,
                           int32_t typeMask) PV_NOEXCEPT;
PV_API int32_t CreateEllipse(PvMapView *view, int32_t index, double x1, double y1, double x2,
                             double y2, pv_bool inPixels) PV_NOEXCEPT;
PV_API int32_t CreatePictureObjFromFile(PvMapView *view, int32_t index, const char *fileName,
                                        double xmin, double ymin, double xmax,
                                        double ymax) PV_NOEXCEPT;
PV_API int32_t CreatePictureObjFromBuffer(PvMapView *view, int32_t index, const void *buffer,
                                          int32_t size, double xmin, double ymin, double xmax,
                                          double ymax) PV_NOEXCEPT;
PV_API int32_t CreatePictureObjFromJPGBuffer(PvMapView *view, int32_t index, const void *buffer,
                                             int32_t size, double xmin, double ymin, double xmax,
                                             double ymax) PV_NOEXCEPT;
/* Places a raster layer's picture on the map rectangle; 0 without a picture. */
PV_API pv_bool SetPictureBox(PvMapView *view, int32_t index, double xmin, double ymin, double xmax,
                             double ymax) PV_NOEXCEPT;
/* Moves and offsets; a positive distance goes to the right of a line's direction. */
PV_API pv_bool ShiftObj(PvMapView *view, int32_t index, int32_t id, double dx, double dy,
                        pv_bool inPixels) PV_NOEXCEPT;
PV_API pv_bool LineNormalShift(PvMapView *view, int32_t index, int32_t id, double d,
                               pv_bool inPixels) PV_NOEXCEPT;
PV_API pv_bool LineObj2HalfBufferZone(PvMapView *view, int32_t index, int32_t id, double d,
                                      pv_bool inPixels) PV_NOEXCEPT;
PV_API pv_bool ShiftPath(PvMapView *view, int32_t index, const int32_t *ids, int32_t count,
                         double d, pv_bool inPixels, double tolerance) PV_NOEXCEPT;
/* A new region within d of the object; -1 for d not positive, and for an
   outline crossing itself so often that the zone is refused (the error
   reporter says so). */
PV_API int32_t GetBufferZoneObj(PvMapView *view, int32_t index, int32_t id, double d,
                                pv_bool roundEnds) PV_NOEXCEPT;

/* Single geometries as 2-D little-endian WKB (Point, LineString, Polygon,
   MultiLineString, MultiPolygon). SetOGRObj and UpdateOGRObj copy the host's
   bytes; GetOGRObjById hands out a pointer into the view's own buffer, valid
   until the next WKB call on that view. Input whose counts run past its size
   is refused. */
PV_API int32_t SetOGRObj(PvMapView *view, int32_t index, const void *wkb, int32_t size) PV_NOEXCEPT;
PV_API int32_t UpdateOGRObj(PvMapView *view, int32_t index, int32_t id, const void *wkb,
                            int32_t size) PV_NOEXCEPT;
PV_API pv_bool GetOGRObjById(PvMapView *view, int32_t index, int32_t id, const uint8_t **buffer,
                             int32_t *size) PV_NOEXCEPT;

/* Polygons for boolean operations on areas: contours, each with a hole flag
   (non-zero for a hole) and its vertices. A contour made from an object part is
   closed (its first vertex repeated); contours the clip returns are open.
   Polygons the kernel hands out (GetGPCObjById, GPCClip) are the kernel's: pass
   them back to its functions and free each with DeleteGPCObj; the kernel only
   reads the polygons a host builds. Operations: 0 difference (subject minus
   clip), 1 intersection, 2 exclusive-or, 3 union; both operands are filled
   even-odd, and each outer contour of a result is followed by its holes. */
typedef struct PvGpcContour {
  int32_t num_vertices;
  TPointD *vertex;
} PvGpcContour;

typedef struct PvGpcPolygon {
  int32_t num_contours;
  int32_t *hole;
  PvGpcContour *contour;
} PvGpcPolygon;

/* The area object as a polygon; null for another type or an unknown id. */
PV_API PvGpcPolygon *GetGPCObjById(PvMapView *view, int32_t index, int32_t id) PV_NOEXCEPT;
/* A new region, one part per non-empty contour, open contours closed; its id,
   or -1 for a polygon without contours. SetGPCObjAdv puts containing parts
   before the parts inside them. */
PV_API int32_t SetGPCObj(PvMapView *view, int32_t index, const PvGpcPolygon *polygon) PV_NOEXCEPT;
PV_API int32_t SetGPCObjAdv(PvMapView *view, int32_t index, const PvGpcPolygon *polygon) PV_NOEXCEPT;
PV_API void DeleteGPCObj(PvGpcPolygon *polygon) PV_NOEXCEPT;
/* A new polygon; null for an unknown operation, an unreadable operand or when
   memory runs out. */
PV_API PvGpcPolygon *GPCClip(const PvGpcPolygon *subject, const PvGpcPolygon *clip,
                             int32_t operation) PV_NOEXCEPT;
/* 1 for a polygon without contours (and for null). */
PV_API pv_bool IsGPCEmpty(const PvGpcPolygon *polygon) PV_NOEXCEPT;

/* Answers of a Web Feature Service: an XSD schema of one feature type and a
   GML 2 document of its features (points, line strings, polygons), as files or
   as zero-terminated texts. ReadWFSLay... make a new layer in geographic WGS 84
   ("Wfs.tab" from memory, else the data file's name with ".tab") and return its
   id; AddWFSObjs... add the features to the layer at the index and return that
   layer's id. -1 when a document cannot be read or a path in it is missing;
   what was read stays. ringMode 0: inner boundaries are holes; otherwise a ring
   inside an earlier one is a hole. Texts arrive in Windows-1251. */
PV_API int32_t ReadWFSLay(PvMapView *view, const char *schemaFile, const char *dataFile,
                          int32_t ringMode) PV_NOEXCEPT;
PV_API int32_t ReadWFSLayFromMemory(PvMapView *view, const char *schema, const char *data,
                                    int32_t ringMode) PV_NOEXCEPT;
PV_API int32_t AddWFSObjs(PvMapView *view, int32_t index, const char *dataFile,
                          int32_t ringMode) PV_NOEXCEPT;
PV_API int32_t AddWFSObjsFromMemory(PvMapView *view, int32_t index, const char *data,
                                    int32_t ringMode) PV_NOEXCEPT;
/* The view's map projection, named by kind, zone and units (MapInfo distance
   units: 7 metres, 13 degrees). Kinds: 0 none (reported only), 1 another
   (reported only), 2 plain coordinates, 3 Gauss-Krueger zone on Krasovsky,
   4 UTM zone on WGS 84, 5 geographic on International. GetProj writes the zone
   for kinds 3 and 4 and the units for every kind but 0. SetProj converts every
   vector layer; 0 for a kind other than 2-5 or a change between plain and earth
   coordinates. SetFromProj declares the projection a layer's objects are in;
   0 for a bad index or kind. SetBestProj moves an earth view into the zone of
   its layers' mean longitude. */
PV_API void GetProj(PvMapView *view, int32_t *kind, int32_t *zone, int32_t *units) PV_NOEXCEPT;
PV_API pv_bool SetProj(PvMapView *view, int32_t kind, int32_t zone, int32_t units) PV_NOEXCEPT;
PV_API pv_bool SetFromProj(PvMapView *view, int32_t index, int32_t kind, int32_t zone,
                           int32_t units) PV_NOEXCEPT;
PV_API void SetBestProj(PvMapView *view) PV_NOEXCEPT;

/* The whole map in the kernel's own file (names in Windows-1251). Writing
   replaces an existing file only once every byte is written; reading appends
   the file's layers to the view's. 1 on success, 0 after the error report. */
PV_API pv_bool WriteToBinFile(PvMapView *view, const char *fileName) PV_NOEXCEPT;
PV_API pv_bool ReadFromBinFile(PvMapView *view, const char *fileName) PV_NOEXCEPT;

/* Road graphs. A graph is made for R roads and 2R points over a box; road ends
   closer than the tolerance share one point. Prices below 0 make a direction
   impassable, and a price of 0 is never used. A graph's blocks can move into
   a private scratch file (CV_SetOwner 0) and back (1); while they are there
   and not mapped (CV_FileMapping 0) every other call is refused. */
typedef struct PvRoadGraph PvRoadGraph;
/* Null for a negative R or sizes that do not fit 32-bit counts. */
PV_API PvRoadGraph *CreateCommiVoyager(int32_t roads, double xmin, double ymin, double xmax,
                                       double ymax, double tolerance) PV_NOEXCEPT;
/* The same with a grid finer (depthOffset < 0) or coarser (> 0) than the default. */
PV_API PvRoadGraph *CreateCommiVoyagerEx(int32_t roads, int32_t depthOffset, double xmin,
                                         double ymin, double xmax, double ymax,
                                         double tolerance) PV_NOEXCEPT;
PV_API void DeleteCommiVoyager(PvRoadGraph *graph) PV_NOEXCEPT;
PV_API void AddRoad(PvRoadGraph *graph, int32_t callerId, double x1, double y1, double x2,
                    double y2, double priceF, double priceB) PV_NOEXCEPT;
/* Roads from a layer's polylines and arcs (first part only, the object id as
   callerId). Prices from the two named fields (null names: "RoadPriceF" and
   "RoadPriceB"), as speeds when asSpeed is set; without the fields the first
   part's length both ways. */
PV_API pv_bool AddRoadsFromLay(PvMapView *view, int32_t index, PvRoadGraph *graph,
                               const char *fieldF, const char *fieldB,
                               pv_bool asSpeed) PV_NOEXCEPT;
PV_API pv_bool AssignLayWithCommiVoyager(PvMapView *view, int32_t index,
                                         PvRoadGraph *graph) PV_NOEXCEPT;
/* 1 when a path joins the points nearest the two positions. */
PV_API pv_bool FindPath(PvRoadGraph *graph, double x1, double y1, double x2,
                        double y2) PV_NOEXCEPT;
/* Labels every point reachable from the point nearest (x, y) with its least price. */
PV_API pv_bool EvalPricePoints(PvRoadGraph *graph, double x, double y) PV_NOEXCEPT;
/* The last found path; 0 when the last search found none or the graph changed since. */
PV_API pv_bool GetInfoPath(PvRoadGraph *graph, int32_t *roadCount, double *price, double *length,
                           double *startX, double *startY, double *endX,
                           double *endY) PV_NOEXCEPT;
/* The path's callerIds from the target back to the start; ids holds the road
   count GetInfoPath gives. */
PV_API pv_bool Get_Path(PvRoadGraph *graph, int32_t *ids) PV_NOEXCEPT;
/* The road before this one on the way to the start; -1 at the start or for a
   bad index, -2 when its first end is unreached. */
PV_API int32_t GetNextRoad(PvRoadGraph *graph, int32_t road) PV_NOEXCEPT;
/* The nearest point within the 3 x 3 grid cells around (x, y), -1 when none. */
PV_API int32_t GetNearestPoint(PvRoadGraph *graph, double x, double y,
                               double *distance) PV_NOEXCEPT;
PV_API int32_t GetCountPoints(PvRoadGraph *graph) PV_NOEXCEPT;
PV_API int32_t GetCountRoads(PvRoadGraph *graph) PV_NOEXCEPT;
/* The callerIds of the roads at a point; ids holds the count GetInfoPoint gives. */
PV_API pv_bool GetRoads(PvRoadGraph *graph, int32_t point, int32_t *ids) PV_NOEXCEPT;
PV_API pv_bool GetInfoPoint(PvRoadGraph *graph, int32_t point, double *x, double *y,
                            double *label, int32_t *prevCallerId,
                            int32_t *roadCount) PV_NOEXCEPT;
PV_API pv_bool GetInfoRoad(PvRoadGraph *graph, int32_t road, int32_t *callerId, int32_t *from,
                           int32_t *to, double *length, double *priceF,
                           double *priceB) PV_NOEXCEPT;
PV_API pv_bool CV_SetOwner(PvRoadGraph *graph, pv_bool inProcess) PV_NOEXCEPT;
PV_API pv_bool CV_FileMapping(PvRoadGraph *graph, pv_bool map) PV_NOEXCEPT;
/* Splits the first parts of a layer's polylines and arcs where they cross or
   touch within the tolerance: the head stays in the object, the tail becomes
   a new object with its attributes, a new id and no user id. Options: 1 find
   pairs through a grid (roads in different cells are not compared), 2 only
   select the roads that would be split, 16 look at a pair again after each
   split. The number of splits; 0 for a bad index. */
PV_API int32_t RoadNormalization(PvMapView *view, int32_t index, int32_t options,
                                 double tolerance) PV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* POLVEX_H */
