/*
 * Decodes the first character of a byte string strictly, using bounds on the second byte that
 * depend on the lead byte. Those bounds exclude overlong forms, surrogates and values above
 * U+10FFFF. A good start that ends early is reported as Cut, not Invalid.
 */
#include "platform/utf8_sequence.h"

namespace platform {

Utf8Char FirstUtf8Char(std::string_view text) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {Utf8Char::Whole, lead, 1};
  size_t length = 0;
  unsigned char least = 0x80, most = 0xBF;  // the bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead == 0xE0) length = 3, least = 0xA0;
  else if (lead == 0xED) length = 3, most = 0x9F;
  else if (lead >= 0xE1 && lead <= 0xEF) length = 3;
  else if (lead == 0xF0) length = 4, least = 0x90;
  else if (lead == 0xF4) length = 4, most = 0x8F;
  else if (lead >= 0xF1 && lead <= 0xF3) length = 4;
  else return {Utf8Char::Invalid, 0, 0};
  // The mask keeps the lead byte's payload bits: 0x1F for 2 bytes, 0x0F for 3 and 0x07 for 4.
  char32_t codePoint = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) {
    if (k >= text.size()) return {Utf8Char::Cut, 0, 0};
    const unsigned char next = byte(k);
    // Only the second byte has ranges that depend on the lead byte; the later bytes need only the
    // 10xxxxxx continuation pattern.
    if (k == 1 ? (next < least || next > most) : (next & 0xC0) != 0x80) return {Utf8Char::Invalid, 0, 0};
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  return {Utf8Char::Whole, codePoint, length};
}

}  // namespace platform
