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

#ifdef __cplusplus
}
#endif

#endif /* POLVEX_H */
