#pragma once
// A layer's style tables, its default and current drawing style ids, its
// thematic classes, its scale thematic and the work bitmap symbols are
// measured and rendered in.
#include <QImage>

#include <cstdint>
#include <vector>

#include "kernel/model/thematic/scale_thematic_state.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/style_table.h"

namespace polvex {

inline constexpr int kWorkBitmapSize = 140;

struct TLayerStyleState {
  TStyleTable<TIdBrush> brushes;
  TStyleTable<TIdBrushBmp> brushBmps;
  TStyleTable<TIdPen> pens;
  TStyleTable<TIdPenBmp> penBmps;
  TStyleTable<TIdSymb> symbols;
  TStyleTable<TIdSymbBmp> symbBmps;
  // Defaults for new objects and for selected ones.
  int32_t defSelBrush = 0;
  int32_t defBrush = 0;
  int32_t defSelPen = 0;
  int32_t areaSelPen = 0;
  int32_t defPen = 0;
  int32_t defSymb = 0;
  int32_t defSelSymb = 0;
  // The styles objects made now are given.
  int32_t drawPen = 0;
  int32_t drawBrush = 0;
  int32_t drawSymb = 0;
  int32_t drawSymbKind = kSymbolKindFont;
  // The drawing record selected last into the canvas.
  int32_t lastBrushBmp = -1;
  // Thematic classes (item 0: the default class).
  std::vector<TClassItem> classItems;
  // Styles by scale range.
  TScaleThematic scaleThematic;
  // A custom symbol picture was not found and reported: later ones are not.
  bool missingSymbolReported = false;
  // Work bitmap for measuring and rendering symbols.
  QImage workBitmap;
};

}  // namespace polvex
