/*
 * Converts between a field value as the map file stores it, in a fixed number of bytes by field
 * type, and the text the layer holds. MapBinFieldSize gives that byte count. The field table
 * reader checks stored sizes against it, and both conversions refuse a buffer shorter than it.
 * Char, Date and Logical values are stored as text ended by a zero byte or by the buffer's end;
 * Integer, SmallInt, Decimal and Float values are stored as binary numbers.
 */
#include "kernel/mapfile/map_bin_values.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "kernel/codecs/byte_image.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

enum : int32_t { kChar = 1, kInteger = 2, kSmallInt = 3, kDecimal = 4, kFloat = 5, kDate = 6, kLogical = 7 };
constexpr size_t kDateSize = 64;
constexpr size_t kLogicalSize = 4;
// A Char value of more bytes than this is no value a table can hold.
constexpr int32_t kMaxCharWidth = 65535;

void PutText(std::span<uint8_t> value, std::string_view text, size_t maxLength) {
  const size_t n = std::min({text.size(), maxLength, value.size()});
  std::memcpy(value.data(), text.data(), n);
}

std::string TextUpToZero(std::span<const uint8_t> value) {
  const auto end = std::find(value.begin(), value.end(), uint8_t{0});
  return std::string(value.begin(), end);
}

}  // namespace

size_t MapBinFieldSize(const field_DB_struct& field) {
  switch (field.type) {
    case kChar:
      // A Char value takes one byte more than its width, so width 10 gives 11. A width outside
      // 0..65535 gives 0.
      return field.width >= 0 && field.width <= kMaxCharWidth ? static_cast<size_t>(field.width) + 1 : 0;
    case kInteger:
      return 4;
    case kSmallInt:
      return 2;
    case kDecimal:
    case kFloat:
      return 8;
    case kDate:
      return kDateSize;
    case kLogical:
      return kLogicalSize;
    default:
      return 0;
  }
}

bool MapBinTextToValue(std::span<uint8_t> value, const field_DB_struct& field, std::string_view text) {
  // Empty text or a short buffer writes nothing and still returns true. The result is false only
  // for text that is no number, or that is out of SmallInt range.
  if (text.empty() || value.size() < MapBinFieldSize(field)) return true;
  switch (field.type) {
    case kChar:
      // At most width bytes are copied, so the last byte of the width+1 is not written.
      PutText(value, text, static_cast<size_t>(field.width));
      return true;
    case kInteger:
    case kSmallInt: {
      const std::optional<int> number = platform::TryStrToInt(text);
      if (!number) return false;
      if (field.type == kInteger) {
        PutI32(value, 0, *number);
        return true;
      }
      // SmallInt holds -32768..32767, so 40000 returns false.
      if (*number < std::numeric_limits<int16_t>::min() || *number > std::numeric_limits<int16_t>::max())
        return false;
      // The value is stored low byte first in two's complement: -2 becomes FE FF.
      const auto small = static_cast<uint16_t>(static_cast<int16_t>(*number));
      value[0] = static_cast<uint8_t>(small);
      value[1] = static_cast<uint8_t>(small >> 8);
      return true;
    }
    case kDecimal:
    case kFloat: {
      // Only '.' is accepted as the decimal separator here.
      const std::optional<double> number = platform::TryStrToFloat(text, '.');
      if (!number) return false;
      PutF64(value, 0, *number);
      return true;
    }
    case kDate:
      // Date text takes at most 63 bytes and Logical text at most 3, one byte less than their
      // sizes.
      PutText(value, text, kDateSize - 1);
      return true;
    case kLogical:
      PutText(value, text, kLogicalSize - 1);
      return true;
    default:
      return true;
  }
}

std::string MapBinValueToText(std::span<const uint8_t> value, const field_DB_struct& field) {
  // A buffer shorter than the field's size gives empty text.
  if (value.size() < MapBinFieldSize(field)) return {};
  switch (field.type) {
    case kChar:
    case kDate:
    case kLogical:
      return TextUpToZero(value);
    case kInteger:
      return platform::IntToStr(GetI32(value, 0));
    case kSmallInt:
      // This is the reverse of the SmallInt write: bytes FE FF read back as -2.
      return platform::IntToStr(static_cast<int16_t>(static_cast<uint16_t>(value[0] | (value[1] << 8))));
    case kDecimal:
    case kFloat:
      return platform::FloatToStr(GetF64(value, 0), '.');
    default:
      return {};
  }
}

}  // namespace polvex
