/*
 * Turns point sizes into pixel heights, builds angled fonts, and writes text with the brush colour
 * behind it or with a diagonal halo. Plain and preshaped text go through the same templates: the
 * halo writer calls the background writer five times. The rotated forms install a made font with
 * TScopedFont for one write, so any change to the canvas font, colour included, is undone on
 * return.
 */
#include "kernel/model/drawing/text_draw.h"

#include <array>
#include <cmath>
#include <utility>

namespace polvex {

namespace {

constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr std::array<std::pair<int, int>, 4> kHaloOffsets = {{{-1, -1}, {1, 1}, {-1, 1}, {1, -1}}};

}  // namespace

int PointsToFontHeight(int points) {
  // Rounds to the nearest pixel before negating: 12 points gives 12 * 96 / 72 = 16, returned as
  // -16, and 10 points gives 13.33, returned as -13.
  return -static_cast<int>(std::lround(static_cast<double>(points) * kScreenDpi / kPointsPerInch));
}

platform::GdiFont MakeAngledFont(const platform::Canvas& canvas, uint8_t, uint32_t style, int angleDegrees,
                                 const QString& face, int height) {
  platform::GdiFont font;
  font.name = face;
  font.height = height;
  // Style bits outside the mask are dropped before they reach the font.
  font.style = style & kFontStyleMask;
  font.color = canvas.Font().color;
  // Whole degrees are stored ten units apiece: 45 degrees becomes 450.
  font.angle = angleDegrees * 10;
  return font;
}

namespace {

// The text in the canvas font, its cell filled with the brush colour unless
// the brush is clear; the canvas background is put back afterwards.
template <typename Text>
void WriteWithBrushBackground(platform::Canvas& canvas, int x, int y, const Text& text) {
  const platform::BackgroundMode mode = canvas.Background();
  const platform::TColorRef color = canvas.BackgroundColor();
  const platform::GdiBrush& brush = canvas.Brush();
  // A clear brush leaves the text cell unpainted, while any other brush style paints it in the
  // brush colour.
  if (brush.style == platform::BrushStyle::Clear) {
    canvas.SetBackground(platform::TRANSPARENT);
  } else {
    canvas.SetBackground(platform::OPAQUE);
    canvas.SetBackgroundColor(brush.color);
  }
  canvas.TextOut(x, y, text);
  // Mode and colour are both put back, though the clear branch changed only the mode.
  canvas.SetBackground(mode);
  canvas.SetBackgroundColor(color);
}

template <typename Text>
void WriteWithHalo(platform::Canvas& canvas, const Text& text, int x, int y, platform::TColorRef textColor,
                   platform::TColorRef haloColor) {
  canvas.Font().color = haloColor;
  // The four halo copies go first so that the copy written last, at (x, y), lies on top of them.
  for (const auto& [dx, dy] : kHaloOffsets) WriteWithBrushBackground(canvas, x + dx, y + dy, text);
  canvas.Font().color = textColor;
  WriteWithBrushBackground(canvas, x, y, text);
}

}  // namespace

void WriteText(platform::Canvas& canvas, int x, int y, const QString& text) {
  WriteWithBrushBackground(canvas, x, y, text);
}

void WriteText(platform::Canvas& canvas, int x, int y, const platform::ShapedText& text) {
  WriteWithBrushBackground(canvas, x, y, text);
}

void DrawHaloText(platform::Canvas& canvas, const QString& text, int x, int y, platform::TColorRef textColor,
                  platform::TColorRef haloColor) {
  WriteWithHalo(canvas, text, x, y, textColor, haloColor);
}

void DrawHaloText(platform::Canvas& canvas, const platform::ShapedText& text, int x, int y,
                  platform::TColorRef textColor, platform::TColorRef haloColor) {
  WriteWithHalo(canvas, text, x, y, textColor, haloColor);
}

void DrawRotatedText(platform::Canvas& canvas, int x, int y, uint8_t charset, uint32_t style, int angleDegrees,
                     const QString& face, int height, const QString& text) {
  TScopedFont font(canvas, MakeAngledFont(canvas, charset, style, angleDegrees, face, height));
  WriteText(canvas, x, y, text);
}

void DrawRotatedHaloText(platform::Canvas& canvas, int x, int y, uint8_t charset, uint32_t style,
                         platform::TColorRef haloColor, platform::TColorRef textColor, int angleDegrees,
                         const QString& face, int height, const QString& text) {
  // The scoped font restores the whole canvas font on return, so the text colour DrawHaloText
  // leaves behind does not outlive this call.
  TScopedFont font(canvas, MakeAngledFont(canvas, charset, style, angleDegrees, face, height));
  // This function takes the halo colour before the text colour, and DrawHaloText takes them the
  // other way round.
  DrawHaloText(canvas, text, x, y, textColor, haloColor);
}

void DrawSymbolText(platform::Canvas& canvas, int x, int y, uint8_t charset, int angleDegrees, const QString& face,
                    int height, const QString& text) {
  // Style 0 means the symbol font is never bold, italic, underlined or struck out.
  TScopedFont font(canvas, MakeAngledFont(canvas, charset, 0, angleDegrees, face, height));
  WriteText(canvas, x, y, text);
}

}  // namespace polvex
