// Texts shaped once and written many times must come out exactly as texts
// written one by one: the same pixels in every font, style, background and
// painter the canvas meets, falling back to shaping where glyphs would differ.
#include "platform/shaped_text.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <functional>
#include <string>

#include "platform/canvas.h"

namespace {

using namespace platform;

constexpr int kSide = 260;
// Kerned pairs and spaces at either end measure by the shaped line; a lone soft
// hyphen and a line separator are laid out apart from written text.
const QString kTexts[] = {"A0",        "Hello, World", QString::fromUtf8("Ёлка и ель"), "fi ffl AVA",
                          "a\tb",      "x",            " AV Ta. ",                      QString(QChar(0x00AD)),
                          QString("a") + QChar(0x2028) + "bc"};

// The picture of every text written by `write` into a canvas set up by `setUp`.
QImage Written(const std::function<void(Canvas&)>& setUp,
               const std::function<void(Canvas&, int, const QString&)>& write) {
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(Qt::white);
  Canvas canvas(&image);
  setUp(canvas);
  int y = 3;
  for (const QString& text : kTexts) {
    write(canvas, y, text);
    y += 25;
  }
  canvas.Flush();
  return image;
}

int Differences(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

TEST(ShapedText, WritesTheSamePixelsAsTheTextInEveryFontStyleAndBackground) {
  for (int height : {-7, -9, -13, 16, -23})
    for (unsigned style = 0; style < 16; ++style)
      for (BackgroundMode mode : {TRANSPARENT, OPAQUE})
        for (int angle : {0, 300}) {
          const GdiFont font{"Arial", height, style, 0x802010, angle};
          auto setUp = [&](Canvas& canvas) {
            canvas.Font() = font;
            canvas.SetBackground(mode);
            canvas.SetBackgroundColor(0x40E0E0);
          };
          const TextShaper shaper(font);
          const QImage plain = Written(setUp, [](Canvas& c, int y, const QString& text) { c.TextOut(7, y, text); });
          const QImage shaped =
              Written(setUp, [&](Canvas& c, int y, const QString& text) { c.TextOut(7, y, shaper.Shape(text)); });
          EXPECT_EQ(Differences(plain, shaped), 0) << height << " " << style << " " << mode << " " << angle;
        }
}

TEST(ShapedText, MeasuresAsTheCanvasMeasures) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  Canvas canvas(&scratch);
  canvas.Font() = {"Arial", -11, fsBold, 0, 0};
  const TextShaper shaper(canvas.Font());
  for (const QString& text : kTexts) {
    const ShapedText shaped = shaper.Shape(text);
    EXPECT_EQ(shaped.Width(), canvas.TextWidth(text)) << text.toStdString();
    EXPECT_EQ(shaped.Height(), canvas.TextHeight(text));
    EXPECT_EQ(shaped.Text(), text);
  }
  EXPECT_EQ(shaper.Height(), canvas.TextHeight("x"));
  // Decorations and control characters are shaped again as they are written.
  EXPECT_TRUE(shaper.Shape("ab").HasGlyphs());
  EXPECT_FALSE(shaper.Shape("a\tb").HasGlyphs());
  EXPECT_FALSE(shaper.Shape(QString(QChar(0x00AD))).HasGlyphs());
  EXPECT_FALSE(TextShaper({"Arial", -11, fsUnderline, 0, 0}).Shape("ab").HasGlyphs());
}

// A text shaped in another font than the canvas's is written in the canvas's.
TEST(ShapedText, ShapedInAnotherFontIsWrittenInTheCanvasFont) {
  const GdiFont small{"Arial", -9, 0, 0, 0}, large{"Arial", -20, fsItalic, 0, 0};
  auto setUp = [&](Canvas& canvas) { canvas.Font() = large; };
  const TextShaper shaper(small);
  EXPECT_FALSE(shaper.Shape("x").ShapedIn(large));
  EXPECT_EQ(
      Differences(Written(setUp, [](Canvas& c, int y, const QString& text) { c.TextOut(5, y, text); }),
                  Written(setUp, [&](Canvas& c, int y, const QString& text) { c.TextOut(5, y, shaper.Shape(text)); })),
      0);
}

// Through a host's painter, shifted by whole pixels or scaled, and with that
// painter's state given back afterwards.
TEST(ShapedText, WritesThroughAHostsPainterAsTheTextDoes) {
  const GdiFont font{"Arial", -12, 0, 0x000080, 0};
  const TextShaper shaper(font);
  for (const QTransform& transform :
       {QTransform::fromTranslate(3, 5), QTransform::fromScale(1.5, 1.5), QTransform::fromTranslate(0.5, 0.25)}) {
    QImage pictures[2];
    for (int way = 0; way < 2; ++way) {
      pictures[way] = QImage(kSide, kSide, QImage::Format_RGB32);
      pictures[way].fill(Qt::white);
      QPainter host(&pictures[way]);
      host.setTransform(transform);
      host.setPen(Qt::green);
      {
        Canvas canvas(&host);
        canvas.Font() = font;
        canvas.SetBackground(TRANSPARENT);
        int y = 2;
        for (const QString& text : kTexts) {
          if (way == 0)
            canvas.TextOut(4, y, text);
          else
            canvas.TextOut(4, y, shaper.Shape(text));
          y += 20;
        }
      }
      EXPECT_EQ(host.pen().color(), QColor(Qt::green));
      EXPECT_EQ(host.transform(), transform);
    }
    EXPECT_EQ(Differences(pictures[0], pictures[1]), 0) << transform.dx() << " " << transform.m11();
  }
}

}  // namespace
