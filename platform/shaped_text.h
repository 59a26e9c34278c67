#pragma once
// Texts measured and shaped once in one font, for callers that write the same
// few texts many times: a text's advance and cell as the canvas measures them,
// and its glyphs laid out from x = 0 on a base line at y = 0.
#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QList>
#include <QString>

#include "platform/gdi_font.h"

namespace platform {

class ShapedText {
 public:
  const QString& Text() const { return text_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Ascent() const { return ascent_; }
  // The glyphs, when writing them gives the pixels that writing the text
  // gives; empty for texts the canvas has to shape as it writes them
  // (underlined or struck-out fonts, control characters).
  const QList<QGlyphRun>& Glyphs() const { return glyphs_; }
  bool HasGlyphs() const { return !glyphs_.isEmpty(); }
  // Whether it was shaped in this font (face, height and style; colour and
  // angle do not change the shapes).
  bool ShapedIn(const GdiFont& font) const {
    return font.height == fontHeight_ && font.style == fontStyle_ && SameFaceName(font.name, fontName_);
  }

 private:
  friend class TextShaper;
  QString text_;
  int width_ = 0, height_ = 0, ascent_ = 0;
  QList<QGlyphRun> glyphs_;
  QString fontName_;
  int fontHeight_ = 0;
  unsigned fontStyle_ = 0;
};

// Shapes texts in one canvas font.
class TextShaper {
 public:
  explicit TextShaper(const GdiFont& font);
  ShapedText Shape(const QString& text) const;
  // The width of a text, as Canvas::TextWidth gives it and as Shape gives it
  // for the text, without laying out its glyphs.
  int Width(const QString& text) const { return metrics_.horizontalAdvance(text); }
  // The height of a text cell, as Canvas::TextHeight gives it.
  int Height() const { return metrics_.height(); }

 private:
  GdiFont font_;
  QFont qfont_;
  QFontMetrics metrics_;
};

}  // namespace platform
