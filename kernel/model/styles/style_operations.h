#pragma once
// The style operations the host reaches through the exports: the layer's
// drawing styles, an object's own and selection styles, the default selection
// styles. Pens are (colour, MapInfo line pattern, width), brushes (fore, back,
// MapInfo fill pattern, transparent flag), symbols (name, style bits, number,
// size, colour). Functions taking an object id give false for an unknown id.
#include <cstdint>
#include <string>
#include <string_view>

#include "kernel/model/layer.h"

namespace polvex {

struct TPenAttrs {
  uint32_t color = 0;
  int32_t pattern = 0;
  int32_t width = 0;
};

struct TBrushAttrs {
  uint32_t fore = 0;
  uint32_t back = 0;
  int32_t pattern = 0;  // MapInfo fill pattern
  int32_t transparent = 0;
};

struct TSymbolAttrs {
  std::string name;  // Windows-1251
  uint32_t style = 0;
  int32_t number = 0;
  int32_t size = 0;
  uint32_t color = 0;
};

// Symbol names the host reads back fit 511 characters and a zero.
inline constexpr size_t kSymbolNameCapacity = 512;

// Find or add a style in the layer's tables (the fill pattern turned into the
// kernel's brush style, the symbol name cut to 511 characters); its id.
int32_t AddPenOf(TLayer& layer, const TPenAttrs& pen);
int32_t AddBrushOf(TLayer& layer, const TBrushAttrs& brush);
int32_t AddSymbOf(TLayer& layer, const TSymbolAttrs& symbol);

TPenAttrs PenAttrs(TLayer& layer, int32_t penId);
TBrushAttrs BrushAttrs(TLayer& layer, int32_t brushId);
TSymbolAttrs SymbolAttrs(TLayer& layer, int32_t symbId);

TPenAttrs GetDrawPen(TLayer& layer);
// A pattern of 0 or below keeps the drawing pen's pattern.
void SetDrawPen(TLayer& layer, const TPenAttrs& pen);
TBrushAttrs GetDrawBrush(TLayer& layer);
void SetDrawBrush(TLayer& layer, const TBrushAttrs& brush);
TSymbolAttrs GetDrawSymbol(TLayer& layer);
// Also stores the symbol's kind; the name is cut to 511 characters.
void SetDrawSymbol(TLayer& layer, const TSymbolAttrs& symbol);

bool GetPenObj(TLayer& layer, int32_t objectId, TPenAttrs& pen);
// The object's own pen, drawn with its own drawing record.
bool SetPenObj(TLayer& layer, int32_t objectId, const TPenAttrs& pen);
bool GetPenSelObj(TLayer& layer, int32_t objectId, TPenAttrs& pen);
bool SetPenSelObj(TLayer& layer, int32_t objectId, const TPenAttrs& pen);
// The getters answer for area objects (types 7 to 9) only.
bool GetBrushObj(TLayer& layer, int32_t objectId, TBrushAttrs& brush);
bool SetBrushObj(TLayer& layer, int32_t objectId, const TBrushAttrs& brush);
bool GetBrushSelObj(TLayer& layer, int32_t objectId, TBrushAttrs& brush);
bool SetBrushSelObj(TLayer& layer, int32_t objectId, const TBrushAttrs& brush);
// Point objects (types 1 to 3) only.
bool GetSymbolObj(TLayer& layer, int32_t objectId, TSymbolAttrs& symbol, double& angle);
// The object becomes a point of the symbol's kind, with a pen of the symbol's colour.
bool SetSymbolObj(TLayer& layer, int32_t objectId, const TSymbolAttrs& symbol, double angle);
bool SetSymbolSelObj(TLayer& layer, int32_t objectId, const TSymbolAttrs& symbol);

void SetDefaultSymbolSelObj(TLayer& layer, const TSymbolAttrs& symbol);
// Both set the new default and give back the previous default's attributes.
TPenAttrs SetDefaultPenSelObj(TLayer& layer, const TPenAttrs& pen);
TBrushAttrs SetDefaultBrushSelObj(TLayer& layer, const TBrushAttrs& brush);
void ResetObjsToDefaultSel(TLayer& layer);

}  // namespace polvex
