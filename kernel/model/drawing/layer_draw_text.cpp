// Drawing text objects: the block's corner from its anchor and angle, the font
// height from the block height and the line count, lines justified in the block.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/drawing/text_draw.h"
#include "platform/canvas.h"
#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// Style bits beyond the font's own: a solid background box in the background colour, a halo around
// the letters, and upper-cased lines.
constexpr uint32_t kTextBox = 0x100;
constexpr uint32_t kTextHalo = 0x200;
constexpr uint32_t kTextCapitals = 0x400;
// Text objects are written with the default character set.
constexpr uint8_t kTextCharset = 1;

using platform::TruncToInt;

}  // namespace

// Draws the current object as text, anchored at its first point. Nothing is drawn without text
// extras, a point, at least one line, or a block at least one pixel high.
void TLayer::DrawTextObj() {
  if (!cur || !cur->Extras().text || cur->parts.empty() || cur->parts[0].points.empty()) return;
  const TTextM& t = *cur->Extras().text;
  const size_t n = t.lines.size();
  if (n == 0) return;
  const TPointD at = cur->parts[0].points[0];
  // The angle is cut to whole degrees; zero takes the unrotated paths throughout.
  const int a = TruncToInt(t.angle);
  const QPoint anchor = ToPixel(at.x, at.y);
  const int blockHeight = TruncToInt(drawPass.transform.ToPixelLength(t.height));
  if (blockHeight < 1) return;
  const double c = std::cos(a * std::numbers::pi / 180), s = std::sin(a * std::numbers::pi / 180);
  int bx = anchor.x(), by = anchor.y();
  // The block's corner sits the block height above the anchor: straight up on screen at zero,
  // otherwise back along the rotated upward direction.
  if (a == 0) {
    by = ToPixel(at.x, at.y + t.height).y();
  } else {
    bx = TruncToInt(anchor.x() - blockHeight * s);
    by = TruncToInt(anchor.y() - blockHeight * c);
  }
  // With several lines, each spacing unit adds half a line between lines. For example, 3 lines,
  // spacing 2 and a 31-pixel block give 5 units, so the font is trunc(31/5 - 1) = 5 pixels.
  int h = blockHeight;
  if (n > 1) {
    // A negative spacing code could make the divisor zero or negative: nothing sensible to draw then.
    const double lineUnits = static_cast<double>(n) + (static_cast<double>(n) - 1) * t.spacing * 0.5;
    if (!(lineUnits > 0)) return;
    h = TruncToInt(blockHeight / lineUnits - 1.0);
    if (h < 1) return;
  }

  platform::Canvas& canvas = *drawContext.canvas;
  platform::GdiBrush& brush = canvas.Brush();
  brush.pattern = QImage();
  brush.color = t.bgColor;
  brush.style = (t.style & kTextBox) ? platform::BrushStyle::Solid : platform::BrushStyle::Clear;
  // The brush pattern was just cleared, so the remembered pattern number no longer matches the
  // brush.
  lastBrushBmp = -1;
  platform::GdiFont& font = canvas.Font();
  font.color = t.color;
  font.name = platform::FromCp1251(t.fontName);
  font.style = t.style & kFontStyleMask;
  font.height = h;
  // Rotated lines get their angle through DrawRotatedText and DrawRotatedHaloText, so the canvas
  // font stays unrotated.
  font.angle = 0;

  const bool halo = (t.style & kTextHalo) != 0;
  std::vector<QString> lines;
  lines.reserve(n);
  for (const std::string& line : t.lines) {
    QString text = platform::FromCp1251(line);
    if (t.style & kTextCapitals) text = text.toUpper();
    lines.push_back(std::move(text));
  }
  const QString face = font.name;
  auto writeLine = [&](const QString& text, int x, int y) {
    if (a == 0) {
      if (halo) DrawHaloText(canvas, text, x, y, t.color, t.bgColor);
      else WriteText(canvas, x, y, text);
    } else if (halo) {
      DrawRotatedHaloText(canvas, x, y, kTextCharset, t.style, t.bgColor, t.color, a, face, h, text);
    } else {
      DrawRotatedText(canvas, x, y, kTextCharset, t.style, a, face, h, text);
    }
  };
  if (n == 1) {
    writeLine(lines[0], bx, by);
    return;
  }
  std::vector<int> widths;
  widths.reserve(n);
  for (const QString& line : lines) widths.push_back(canvas.TextWidth(line));
  const int widest = *std::max_element(widths.begin(), widths.end());
  // Line origins are (spacing/2 + 1) font heights apart; a rotated step is split along the angle.
  const int step = TruncToInt((t.spacing * 0.5 + 1.0) * h);
  const int stepX = a == 0 ? 0 : TruncToInt(step * s), stepY = a == 0 ? step : TruncToInt(step * c);
  for (size_t i = 0; i < n; ++i) {
    // Justification 1 centres each line on the widest and 2 aligns it right. The offset runs along
    // the rotated baseline.
    const int o = t.justification == 1 ? (widest - widths[i]) / 2 : t.justification == 2 ? widest - widths[i] : 0;
    if (a == 0) writeLine(lines[i], bx + o, by);
    else writeLine(lines[i], TruncToInt(bx + o * c), TruncToInt(by - o * s));
    bx += stepX;
    by += stepY;
  }
}

}  // namespace polvex
