#pragma once
// Hash keys of style records. Equal attributes give equal keys; the keys are
// stored with the records in the binary map file, so the formulas are fixed.
// Different attributes may give equal keys: a key only narrows the search.
#include <cstdint>
#include <string_view>

namespace polvex {

inline constexpr uint32_t kStyleKeyMask = 0xECA86421u;

uint32_t PenKey(uint32_t color, uint32_t pattern, uint32_t width);
uint32_t BrushKey(uint32_t fore, uint32_t back, uint32_t style, uint32_t transparent);
// name: the symbol's name as stored (Windows-1251 bytes).
uint32_t SymbolKey(std::string_view name, uint32_t color, uint32_t style, uint32_t size, uint32_t number);
uint32_t StyleBmpKey(int32_t id, int32_t secondId, int32_t combined);

}  // namespace polvex
