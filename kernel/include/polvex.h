/* The Polvex map kernel: a flat C interface over map views, layers and objects.
 * Strings are zero-terminated Windows-1251 text; booleans are int32 (non-zero is
 * true); handles are opaque pointers. Host objects cross as void*: a host control
 * is a QWidget*, a surface that is kept or read a QImage*, a surface only drawn
 * on a QPainter*. */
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
PV_API PvMapView *CreateMapViewByCanvas(void *canvasImage) PV_NOEXCEPT;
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

/* Event channel. With no callback the events are queued for a window that
 * receives a key press of the given virtual-key code after each one. */
PV_API void SetEventFunction(PvMapView *view, PvEventFn callback) PV_NOEXCEPT;
PV_API void SetEventFunctionAdv(PvMapView *view, PvEventFnAdv callback) PV_NOEXCEPT;
PV_API void InitEventMessage(PvMapView *view, void *window, uint8_t virtualKey) PV_NOEXCEPT;
PV_API pv_bool GetMessageParam(PvMapView *view, int32_t *code, int32_t *param) PV_NOEXCEPT;
PV_API int32_t GetAddEventParam(PvMapView *view) PV_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif /* POLVEX_H */
