#pragma once
// A font as the map code describes one: face name, height in pixels, style
// bits, colour and the angle of the text's base line.
#include "platform/gdi_colors.h"

#include <QFont>
#include <QString>

namespace platform {

enum FontStyleBits : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

struct GdiFont {
  QString name = QStringLiteral("Arial");
  // Pixels: a positive height is the cell height (ascent + descent), a
  // negative one the character height; 0 takes the default character height.
  int height = -13;
  unsigned style = 0;  // FontStyleBits
  TColorRef color = 0x000000;
  int angle = 0;  // tenths of a degree, counter-clockwise
};

constexpr int kDefaultCharacterHeight = 13;

// Whether two face names are the same. A name copied from the other shares its
// characters and is known at once: texts are written often in one font.
inline bool SameFaceName(const QString& a, const QString& b) { return a.constData() == b.constData() || a == b; }

QFont ToQFont(const GdiFont& font);

}  // namespace platform
