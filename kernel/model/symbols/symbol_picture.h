#pragma once
// The picture of one symbol style at the size its layer asks for: a cell of the
// symbol sheet, a custom picture or a font character, scaled by the layer's
// relative symbol size and transparent where it is not the symbol; and its
// highlighted variant for selected objects.
#include <cstdint>
#include <functional>
#include <string_view>

#include "kernel/model/symbols/custom_symbols.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/symbols/symbol_bitmaps.h"
#include "kernel/model/symbols/symbol_sources.h"

namespace polvex {

class TLayer;

// Base sizes: the size at which a sheet cell or a custom picture is kept as it is.
inline constexpr int32_t kSheetSymbolBase = 16;
inline constexpr int32_t kCustomSymbolBase = 24;
// The screen height at which a custom picture of negative size keeps its own size.
inline constexpr int32_t kCustomSymbolScreenHeight = 768;

// What a symbol picture is made from besides its style.
struct TSymbolBitmapContext {
  TSymbolSources sources;
  TSymbolFolders folders;
  double relSize = 1.0;  // the layer's relative symbol size
  int32_t screenHeight = kCustomSymbolScreenHeight;
  // Told the name of a custom picture that was not found.
  std::function<void(std::string_view name)> reportMissing;
};

// The font character drawn in the middle of a bitmap of its extent (2 pixels
// more each way for outlined symbols) on the background, transparent in it.
// Null for a character without extent.
TSymbolBitmap CreateFontSymbolBitmap(const TIdSymb& symbol, uint32_t background);

// The picture of the symbol at its final size; null when none can be made (a
// custom picture not found, an empty sheet cell, a negative sheet code).
TSymbolBitmap CreateSymbolBitmap(const TIdSymb& symbol, const TSymbolBitmapContext& context);

// The same for a layer: the sources of its view, its relative symbol size, the
// primary screen's height, this process's folders, and a missing custom picture
// reported once per layer.
TSymbolBitmap CreateSymbolBitmap(TLayer& layer, const TIdSymb& symbol);
// The selected variant in the second symbol's colour, on the layer view's background.
TSymbolBitmap HighlightSymbolBitmap(const TLayer& layer, TSymbolBitmap picture, const TIdSymb& second);

}  // namespace polvex
