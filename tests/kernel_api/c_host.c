/* A host written in C11: the kernel's header compiles as strict C, the record
 * has its 256-byte layout, and a view without a device runs its life cycle. */
#include "polvex.h"

#include <stddef.h>
#include <stdio.h>
#include <string.h>

_Static_assert(sizeof(TMapViewParam) == 256, "TMapViewParam is 256 bytes");
_Static_assert(offsetof(TMapViewParam, SelectFlags) == 32, "SelectFlags at 32");
_Static_assert(offsetof(TMapViewParam, HideSizeFactor) == 84, "HideSizeFactor at 84");
_Static_assert(offsetof(TMapViewParam, FixedXMin) == 96, "FixedXMin at 96");
_Static_assert(offsetof(TMapViewParam, EditRestrictions) == 168, "EditRestrictions at 168");
_Static_assert(sizeof(PvMethod) == 2 * sizeof(void *), "method record is code and data");

static int errorEvents = 0;
static char lastError[64];

static void OnEvent(PvMapView *view, int32_t code, intptr_t param) {
  (void)view;
  if (code == EV_ERROR) {
    ++errorEvents;
    strncpy(lastError, (const char *)param, sizeof lastError - 1);
  }
}

#define CHECK(cond)                                        \
  do {                                                     \
    if (!(cond)) {                                         \
      fprintf(stderr, "%s:%d: %s\n", __FILE__, __LINE__, #cond); \
      return 1;                                            \
    }                                                      \
  } while (0)

int main(void) {
  PvMapView *view = CreateMapByDC((void *)-1);
  TMapViewParam param;
  PvMethod handler;
  CHECK(view != NULL);
  CHECK(MapInit(view) == 1);
  GetMapViewParam(view, &param);
  CHECK(param.SelectFlags == 2 && param.MouseEnabled == 0 && param.EventMask == 15);
  CHECK(param.ZoomFactor == 1.5f && param.WheelDivisor == 200 && param.ArcPoints == 300);
  param.ErrorsAsEvents = 1;
  SetMapViewParam(view, &param);
  CHECK(ChangeMode(view, 5) == 1);
  CHECK(GetMouseDownHandler(&handler, view) == &handler && handler.data == (void *)view);
  SetEventFunctionAdv(view, OnEvent);
  CHECK(DeInit(view) == 1);
  CHECK(DeInit(view) == 0);
  CHECK(errorEvents == 1);
  /* "Повторная деинициализация" in Windows-1251 */
  CHECK(strcmp(lastError, "\xcf\xee\xe2\xf2\xee\xf0\xed\xe0\xff \xe4\xe5\xe8\xed\xe8\xf6\xe8"
                          "\xe0\xeb\xe8\xe7\xe0\xf6\xe8\xff") == 0);
  MapFree(view);
  return 0;
}
