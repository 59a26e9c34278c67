#pragma once
// Field values in the map file: one fixed-size value per object slot, by
// field type (1 Char width + 1 bytes, 2 Integer int32, 3 SmallInt int16,
// 4 Decimal and 5 Float doubles, 6 Date 64 bytes of text, 7 Logical 4 bytes
// of text). An empty value is all zero bytes. Numbers use '.' as the
// decimal separator.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kernel/model/feature.h"

namespace polvex {

// The value size of a field; 0 for an unknown type or a width that no value can have.
size_t MapBinFieldSize(const field_DB_struct& field);
// Fills value (MapBinFieldSize bytes, zero on entry); false when the text does
// not convert (the value stays zero).
bool MapBinTextToValue(std::span<uint8_t> value, const field_DB_struct& field, std::string_view text);
// The text of a stored value; empty for an unknown type.
std::string MapBinValueToText(std::span<const uint8_t> value, const field_DB_struct& field);

}  // namespace polvex
