/*
 * Builds a Qt font from a GdiFont by mapping its style bits and turning either kind of height into
 * a Qt pixel size.
 */
#include "platform/gdi_font.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace platform {

QFont ToQFont(const GdiFont& font) {
  QFont qfont(font.name);
  qfont.setBold(font.style & fsBold);
  qfont.setItalic(font.style & fsItalic);
  qfont.setUnderline(font.style & fsUnderline);
  qfont.setStrikeOut(font.style & fsStrikeOut);
  // A negative height is already the character height; zero takes the default.
  int pixelSize = font.height < 0 ? -font.height : kDefaultCharacterHeight;
  if (font.height > 0) {
    // A cell height: scale by the face's ratio of cell to character height.
    constexpr int kReference = 100;
    qfont.setPixelSize(kReference);
    const qreal cell = QFontMetricsF(qfont).height();
    // Example: a cell of 115 at pixel size 100 turns height 23 into lround(2300 / 115) = 20; a
    // zero cell leaves 23 unscaled.
    pixelSize = cell > 0 ? static_cast<int>(std::lround(font.height * kReference / cell)) : font.height;
  }
  qfont.setPixelSize(std::max(1, pixelSize));
  return qfont;
}

}  // namespace platform
