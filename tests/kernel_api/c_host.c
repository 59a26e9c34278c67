/* A host written in C11: the kernel's header compiles as strict C, the record
 * has its 256-byte layout, and a view without a device runs its life cycle. */
#include "polvex.h"

#include <math.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

/* The layout is checked at compile time, so a C host built against the header fails to build if
   the record's size or these field offsets differ from the ones the kernel expects. */
_Static_assert(sizeof(TMapViewParam) == 256, "TMapViewParam is 256 bytes");
_Static_assert(offsetof(TMapViewParam, SelectFlags) == 32, "SelectFlags at 32");
_Static_assert(offsetof(TMapViewParam, HideSizeFactor) == 84, "HideSizeFactor at 84");
_Static_assert(offsetof(TMapViewParam, FixedXMin) == 96, "FixedXMin at 96");
_Static_assert(offsetof(TMapViewParam, EditRestrictions) == 168, "EditRestrictions at 168");
/* GetMouseDownHandler in main fills one of these records and the test checks its data half. */
_Static_assert(sizeof(PvMethod) == 2 * sizeof(void *), "method record is code and data");

/* errorEvents counts EV_ERROR events seen by OnEvent, and lastError keeps the text of the latest
   one; main expects exactly one, raised by the second DeInit. */
static int errorEvents = 0;
static char lastError[64];

/* For EV_ERROR, param carries a C string; strncpy copies at most 63 bytes, and the
   zero-initialised static buffer's last byte is never written, so lastError always stays
   terminated. */
static void OnEvent(PvMapView *view, int32_t code, intptr_t param) {
  (void)view;
  if (code == EV_ERROR) {
    ++errorEvents;
    strncpy(lastError, (const char *)param, sizeof lastError - 1);
  }
}

/* CHECK prints the failed condition with its file and line and makes the enclosing function return
   1, so it works only inside functions returning int. */
#define CHECK(cond)                                        \
  do {                                                     \
    if (!(cond)) {                                         \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
      return 1;                                            \
    }                                                      \
  } while (0)

/* A layer made through the interface reads back the same through it. */
static int LayerRoundTrip(void) {
  PvMapView *view = CreateMapByDC((void *)-1);
  PvFieldSpec fields[2] = {{"NAME", 1, 30, 0}, {"POP", 2, 0, 0}};
  PvFieldSpec spec;
  int32_t id, type = 0, width = 0, decimals = 0, wx = 7, wy = 7;
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0, x = 0, y = 0;
  /* On 64-bit targets the pointer aligns the record to 8, so 8 + 3 × 4 = 20 bytes are padded to
     24. */
  _Static_assert(sizeof(PvFieldSpec) == sizeof(void *) + 3 * sizeof(int32_t) +
                     (sizeof(void *) == 8 ? 4 : 0),
                 "field spec is a name pointer and three ints");
  CHECK(view != NULL);
  /* The first layer gets id 0, and its name comes back with a .tab ending. */
  id = CreateLay(view, "towns", 0, 0, 100, 50, 2, 0, 0, fields, 2);
  CHECK(id == 0);
  CHECK(GetAmountLays(view) == 1);
  CHECK(strcmp(GetLayName(view, 0), "towns.tab") == 0);
  CHECK(GetLayIndexById(view, id) == 0 && GetLayId(view, 0) == id);
  CHECK(GetCurrentLay(view) == 0 && GetEditLay(view) == 0);
  CHECK(Get_DB_Field_CountExt(view, 0) == 2 && Get_DB_Field_Count(view) == 2);
  CHECK(Get_DBTypeInfoExt(view, 0, 1, &spec) == 1);
  CHECK(strcmp(spec.name, "POP") == 0 && spec.type == 2);
  CHECK(GetDBTypeInfo(view, 0, 0, &type, &width, &decimals) == 1);
  CHECK(type == 1 && width == 30 && decimals == 0);
  /* Field index 2 is past the layer's two fields, so the call returns 0. */
  CHECK(Get_DBTypeInfo(view, 2, &spec) == 0);
  CHECK(GetLayExtent(view, 0, &xmin, &ymin, &xmax, &ymax) == 1);
  CHECK(xmin == 0 && ymin == 0 && xmax == 100 && ymax == 50);
  GetMapExtent(view, &xmin, &ymin, &xmax, &ymax);
  CHECK(xmin == 0 && ymin == 0 && xmax == 100 && ymax == 50);
  /* Without a device the scale stays 1 and the origin at the window's corner. */
  MapToWindowXY(view, &wx, &wy, 1.2, 3.0);
  CHECK(wx == 1 && wy == -2);
  /* A non-finite coordinate leaves wx and wy as the previous call set them. */
  MapToWindowXY(view, &wx, &wy, HUGE_VAL, 3.0);
  CHECK(wx == 1 && wy == -2);
  WindowToMapXY(view, &x, &y, 12, 94);
  CHECK(x == 12.0 && y == -94.0);
  /* After deletion the old id maps to index -1 and index 0 has no name. */
  CHECK(DelLayer(view, 0) == 1);
  CHECK(GetLayIndexById(view, id) == -1 && GetAmountLays(view) == 0);
  CHECK(GetLayName(view, 0) == NULL);
  CHECK(DeInit(view) == 1);
  MapFree(view);
  return 0;
}

int main(void) {
  PvMapView *view = CreateMapByDC((void *)-1);
  TMapViewParam param;
  PvMethod handler;
  CHECK(view != NULL);
  CHECK(MapInit(view) == 1);
  GetMapViewParam(view, &param);
  CHECK(param.SelectFlags == 2 && param.MouseEnabled == 0 && param.EventMask == 15);
  CHECK(param.ZoomFactor == 1.5f && param.WheelDivisor == 200 && param.ArcPoints == 300);
  /* With ErrorsAsEvents set, the error from the second DeInit reaches OnEvent as an EV_ERROR
     event. */
  param.ErrorsAsEvents = 1;
  SetMapViewParam(view, &param);
  CHECK(ChangeMode(view, 5) == 1);
  CHECK(GetMouseDownHandler(&handler, view) == &handler && handler.data == (void *)view);
  /* The handler is installed only after the calls above, so errorEvents counts nothing before this
     point. */
  SetEventFunctionAdv(view, OnEvent);
  CHECK(DeInit(view) == 1);
  /* A second DeInit on the same view returns 0 and raises the one error event checked next. */
  CHECK(DeInit(view) == 0);
  CHECK(errorEvents == 1);
  /* "Повторная деинициализация" in Windows-1251 */
  CHECK(strcmp(lastError, "\xcf\xee\xe2\xf2\xee\xf0\xed\xe0\xff \xe4\xe5\xe8\xed\xe8\xf6\xe8"
                          "\xe0\xeb\xe8\xe7\xe0\xf6\xe8\xff") == 0);
  MapFree(view);
  /* The program's exit code is LayerRoundTrip's, so it is nonzero if either part fails. */
  return LayerRoundTrip();
}
