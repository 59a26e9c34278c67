/* A stand-in for the ECW decoding library, for tests only (never installed or
 * shipped). A file it opens holds three numbers as text: width, height and a
 * dataset row whose reads fail (-1 for none). Its pixels are generated:
 * blue = column, green = row, red = column + row (each modulo 256). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#define ECW_API __attribute__((visibility("default")))

typedef struct {
  uint32_t width;
  uint32_t height;
  uint16_t bands;
} FileInfo;

typedef struct {
  FileInfo info;
  int failRow;
  uint32_t left, top, right, bottom, sizeX, sizeY, nextRow;
} View;

ECW_API int32_t NCScbmOpenFileView(char* name, void** view, void* refresh) {
  (void)refresh;
  FILE* file = fopen(name, "r");
  if (!file) return 1;
  unsigned width = 0, height = 0;
  int failRow = -1;
  const int read = fscanf(file, "%u %u %d", &width, &height, &failRow);
  fclose(file);
  if (read != 3 || width == 0 || height == 0) return 2;
  View* v = calloc(1, sizeof(View));
  if (!v) return 3;
  v->info.width = width;
  v->info.height = height;
  v->info.bands = 3;
  v->failRow = failRow;
  *view = v;
  return 0;
}

ECW_API int32_t NCScbmGetViewFileInfo(void* view, FileInfo** info) {
  *info = &((View*)view)->info;
  return 0;
}

ECW_API int32_t NCScbmSetFileView(void* view, uint32_t bandCount, uint32_t* bands, uint32_t left, uint32_t top,
                                  uint32_t right, uint32_t bottom, uint32_t sizeX, uint32_t sizeY) {
  View* v = view;
  if (bandCount != 3 || bands[0] != 0 || bands[1] != 1 || bands[2] != 2) return 10;
  if (right < left || bottom < top || right >= v->info.width || bottom >= v->info.height || !sizeX || !sizeY)
    return 11;
  v->left = left;
  v->top = top;
  v->right = right;
  v->bottom = bottom;
  v->sizeX = sizeX;
  v->sizeY = sizeY;
  v->nextRow = 0;
  return 0;
}

ECW_API int32_t NCScbmReadViewLineBGR(void* view, uint8_t* bgr) {
  View* v = view;
  const uint32_t y = v->top + v->nextRow * (v->bottom - v->top + 1) / v->sizeY;
  ++v->nextRow;
  if ((int)y == v->failRow) return 1;
  for (uint32_t c = 0; c < v->sizeX; ++c) {
    const uint32_t x = v->left + c * (v->right - v->left + 1) / v->sizeX;
    bgr[3 * c] = (uint8_t)x;
    bgr[3 * c + 1] = (uint8_t)y;
    bgr[3 * c + 2] = (uint8_t)(x + y);
  }
  return 0;
}

ECW_API int32_t NCScbmCloseFileView(void* view) {
  free(view);
  return 0;
}
