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

#ifdef __cplusplus
}
#endif

#endif /* POLVEX_H */
