#include "platform/shaped_text.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace platform {

namespace {

// Qt draws decorations of glyph runs a pixel apart from those of written
// texts, and lays out control and format characters (a lone soft hyphen) and
// line separators differently: such texts are shaped again as they are written.
bool GlyphsDrawLikeText(const GdiFont& font, const QString& text) {
  if (font.style & (fsUnderline | fsStrikeOut)) return false;
  return std::none_of(text.begin(), text.end(), [](QChar c) {
    const QChar::Category category = c.category();
    return category == QChar::Other_Control || category == QChar::Other_Format ||
           category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
  });
}

struct LaidOutLine {
  QList<QGlyphRun> glyphs;
  qreal advance = 0;
};

// One line, never wrapped, its base line at y = 0. Its advance is the one the
// font's metrics give the text, which shape it the same way.
LaidOutLine LayOutOneLine(const QString& text, const QFont& font) {
  constexpr qreal kUnboundedWidth = 1e7;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  LaidOutLine laidOut;
  if (line.isValid()) {
    line.setLineWidth(kUnboundedWidth);
    line.setPosition(QPointF(0, -line.ascent()));
    laidOut.advance = line.horizontalAdvance();
  }
  layout.endLayout();
  laidOut.glyphs = layout.glyphRuns();
  return laidOut;
}

}  // namespace

TextShaper::TextShaper(const GdiFont& font) : font_(font), qfont_(ToQFont(font)), metrics_(qfont_) {}

ShapedText TextShaper::Shape(const QString& text) const {
  ShapedText shaped;
  shaped.text_ = text;
  shaped.height_ = metrics_.height();
  shaped.ascent_ = metrics_.ascent();
  shaped.fontName_ = font_.name;
  shaped.fontHeight_ = font_.height;
  shaped.fontStyle_ = font_.style;
  if (text.isEmpty() || !GlyphsDrawLikeText(font_, text)) {
    shaped.width_ = metrics_.horizontalAdvance(text);
    return shaped;
  }
  // The line is shaped once, for its glyphs and its width together.
  LaidOutLine line = LayOutOneLine(text, qfont_);
  shaped.glyphs_ = std::move(line.glyphs);
  shaped.width_ = qRound(line.advance);
  return shaped;
}

}  // namespace platform
