#pragma once
// Pictures of symbols for their drawing records: a bitmap symbol is read from
// its file, a symbol of the MapInfo set or of a font is drawn as its character.
// Every picture is transparent: what is not the symbol keeps the key colour.
#include <cstdint>
#include <memory>

#include "kernel/model/dib_sample.h"
#include "kernel/model/style_records.h"

namespace polvex {

// The picture of a symbol at relSize times its size; null when none can be made
// (a missing bitmap file, an empty size).
std::unique_ptr<TDIBSmp> RenderSymbolPicture(const TIdSymb& symbol, double relSize);
// Outlines the symbol: key pixels next to symbol pixels take the colour (0x00BBGGRR).
void HighlightSymbolPicture(TDIBSmp& picture, uint32_t color);

}  // namespace polvex
