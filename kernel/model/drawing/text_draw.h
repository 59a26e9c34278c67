#pragma once
// Writing text into a canvas: fonts made for an angle, halos written around
// the text, the text background taken from the brush, point sizes turned into
// pixel heights. Texts are Unicode here; callers convert Windows-1251 text
// when they take it from the layer.
#include <QString>

#include <cstdint>

#include "platform/canvas.h"
#include "platform/shaped_text.h"

namespace polvex {

// The pixel height (negative: character height) of a font size in points on
// a 96 dots-per-inch surface.
int PointsToFontHeight(int points);

// The style bits a font takes (bold, italic, underline, strikeout).
inline constexpr uint32_t kFontStyleMask =
    platform::fsBold | platform::fsItalic | platform::fsUnderline | platform::fsStrikeOut;

// The canvas font for the time of one output, given back afterwards.
class TScopedFont {
 public:
  TScopedFont(platform::Canvas& canvas, const platform::GdiFont& font) : canvas_(canvas), saved_(canvas.Font()) {
    canvas_.Font() = font;
  }
  ~TScopedFont() { canvas_.Font() = saved_; }
  TScopedFont(const TScopedFont&) = delete;
  TScopedFont& operator=(const TScopedFont&) = delete;

 private:
  platform::Canvas& canvas_;
  platform::GdiFont saved_;
};

// A font made for one output: the face, the height in pixels, the style bits
// (1 bold, 2 italic, 4 underline, 8 strikeout; other bits are ignored) and the
// angle in whole degrees counter-clockwise. The colour stays the canvas font's.
// The character set is accepted for the callers' sake: glyphs are chosen by
// Unicode, so it changes nothing.
platform::GdiFont MakeAngledFont(const platform::Canvas& canvas, uint8_t charset, uint32_t style, int angleDegrees,
                                 const QString& face, int height);

// Writes text with its top left corner at (x, y) in the canvas font. The text
// cell is filled with the brush colour unless the brush is clear.
void WriteText(platform::Canvas& canvas, int x, int y, const QString& text);
// The same for a text shaped beforehand in the canvas font.
void WriteText(platform::Canvas& canvas, int x, int y, const platform::ShapedText& text);

// With the canvas font as it is: the text in the halo colour at the four
// diagonal neighbours of (x, y), then in the text colour at (x, y). The canvas
// font keeps the text colour afterwards.
void DrawHaloText(platform::Canvas& canvas, const QString& text, int x, int y, platform::TColorRef textColor,
                  platform::TColorRef haloColor);
void DrawHaloText(platform::Canvas& canvas, const platform::ShapedText& text, int x, int y,
                  platform::TColorRef textColor, platform::TColorRef haloColor);

// Writes text with a font made for the angle (width 0 only: other widths are
// drawn as 0).
void DrawRotatedText(platform::Canvas& canvas, int x, int y, uint8_t charset, uint32_t style, int angleDegrees,
                     const QString& face, int height, const QString& text);

// The same font, the text written with a halo.
void DrawRotatedHaloText(platform::Canvas& canvas, int x, int y, uint8_t charset, uint32_t style,
                         platform::TColorRef haloColor, platform::TColorRef textColor, int angleDegrees,
                         const QString& face, int height, const QString& text);

// A font of the given height, angle and face without style bits.
void DrawSymbolText(platform::Canvas& canvas, int x, int y, uint8_t charset, int angleDegrees, const QString& face,
                    int height, const QString& text);

}  // namespace polvex
