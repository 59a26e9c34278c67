#include "platform/shaped_text.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>

namespace platform {

namespace {

// Qt draws decorations of glyph runs a pixel apart from those of written
// texts, and lays out control characters differently: such texts are shaped
// again as they are written.
bool GlyphsDrawLikeText(const GdiFont& font, const QString& text) {
  if (font.style & (fsUnderline | fsStrikeOut)) return false;
  return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// One line, never wrapped, its base line at y = 0.
QList<QGlyphRun> LayOutOneLine(const QString& text, const QFont& font) {
  constexpr qreal kUnboundedWidth = 1e7;
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (line.isValid()) {
    line.setLineWidth(kUnboundedWidth);
    line.setPosition(QPointF(0, -line.ascent()));
  }
  layout.endLayout();
  return layout.glyphRuns();
}

}  // namespace

TextShaper::TextShaper(const GdiFont& font) : font_(font), qfont_(ToQFont(font)), metrics_(qfont_) {}

ShapedText TextShaper::Shape(const QString& text) const {
  ShapedText shaped;
  shaped.text_ = text;
  shaped.width_ = metrics_.horizontalAdvance(text);
  shaped.height_ = metrics_.height();
  shaped.ascent_ = metrics_.ascent();
  shaped.fontName_ = font_.name;
  shaped.fontHeight_ = font_.height;
  shaped.fontStyle_ = font_.style;
  if (!text.isEmpty() && GlyphsDrawLikeText(font_, text)) shaped.glyphs_ = LayOutOneLine(text, qfont_);
  return shaped;
}

}  // namespace platform
