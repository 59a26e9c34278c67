#pragma once
// A layer's style tables: find-or-add of pens, brushes and symbols, the
// drawing records made for a style alone or paired with a selection style,
// and the lookups by id (null, or -1 for a record id, when none has it).
// layer_style_tables.h has the whole-table operations.
#include <cstdint>
#include <string_view>

#include "kernel/model/layer.h"

namespace polvex {

int32_t AddPen(TLayer& layer, uint32_t color, uint32_t pattern, int32_t width);
int32_t AddBrush(TLayer& layer, uint32_t fore, uint32_t back, int32_t style, int32_t transparent);
int32_t AddSymb(TLayer& layer, std::string_view symbolName, uint32_t style, int32_t number, int32_t size,
                uint32_t color);
// The drawing record of a style alone (combined 0) or paired with a selection style.
int32_t AddIdPenBmp(TLayer& layer, int32_t pen, int32_t second, int32_t combined);
int32_t AddIdBrushBmp(TLayer& layer, int32_t brush, int32_t second, int32_t combined);
int32_t AddIdSymbBmp(TLayer& layer, int32_t symb, int32_t second, int32_t combined);

inline TIdPen* FindPen(TLayer& layer, int32_t styleId) { return layer.Styles().pens.Find(styleId); }
inline TIdBrush* FindBrush(TLayer& layer, int32_t styleId) { return layer.Styles().brushes.Find(styleId); }
inline TIdSymb* FindSymb(TLayer& layer, int32_t styleId) { return layer.Styles().symbols.Find(styleId); }
inline TIdPenBmp* FindPenBmp(TLayer& layer, int32_t recordId) { return layer.Styles().penBmps.Find(recordId); }
inline TIdBrushBmp* FindBrushBmp(TLayer& layer, int32_t recordId) { return layer.Styles().brushBmps.Find(recordId); }
inline TIdSymbBmp* FindSymbBmp(TLayer& layer, int32_t recordId) { return layer.Styles().symbBmps.Find(recordId); }

// The own drawing record of a style.
int32_t GetPenBmpId(TLayer& layer, int32_t pen);
int32_t GetBrushBmpId(TLayer& layer, int32_t brush);
int32_t GetSymbBmpId(TLayer& layer, int32_t symb);
// Draws an object with its own styles' drawing records.
void SetOwnDrawStyle(TLayer& layer, TFeatureM& object);
// Renders a symbol picture; false (and no picture) when its symbol is missing.
bool RenderSymbBmp(TLayer& layer, TIdSymbBmp& record);

}  // namespace polvex
