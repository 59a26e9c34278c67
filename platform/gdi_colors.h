#pragma once
// Colour references as the system stores them: 0x00BBGGRR, red in the low byte.
#include <QColor>

#include <cstdint>

namespace platform {

using TColorRef = std::uint32_t;

// The value a pixel read returns where there is no pixel (outside, or no image).
constexpr TColorRef CLR_INVALID = 0xFFFFFFFFu;

constexpr TColorRef MakeColorRef(int red, int green, int blue) {
  return static_cast<TColorRef>(red & 0xFF) | static_cast<TColorRef>(green & 0xFF) << 8 |
         static_cast<TColorRef>(blue & 0xFF) << 16;
}
constexpr int RedOf(TColorRef color) { return static_cast<int>(color & 0xFF); }
constexpr int GreenOf(TColorRef color) { return static_cast<int>(color >> 8 & 0xFF); }
constexpr int BlueOf(TColorRef color) { return static_cast<int>(color >> 16 & 0xFF); }

// The high byte (flags of the colour reference) is ignored; the result is opaque.
QRgb ColorRefToRgb(TColorRef color);
QColor ColorRefToQColor(TColorRef color);
// Alpha is dropped.
TColorRef RgbToColorRef(QRgb rgb);
TColorRef QColorToColorRef(const QColor& color);

}  // namespace platform
