#pragma once
// A canvas that records every text output with the font and background it
// was written with, then writes it; and a text object maker.
#include <QImage>
#include <QString>

#include <string>
#include <vector>

#include "draw_fixture.h"
#include "platform/canvas.h"

namespace polvex::testing {

class TextRecordingCanvas : public platform::Canvas {
 public:
  struct Write {
    int x, y;
    QString text;
    platform::GdiFont font;
    platform::BackgroundMode mode;
    platform::TColorRef background;
  };
  explicit TextRecordingCanvas(QImage* image) : Canvas(image) {}
  void TextOut(int x, int y, const QString& text) override {
    writes.push_back({x, y, text, Font(), Background(), BackgroundColor()});
    Canvas::TextOut(x, y, text);
  }
  void TextOut(int x, int y, const platform::ShapedText& text) override {
    writes.push_back({x, y, text.Text(), Font(), Background(), BackgroundColor()});
    if (!text.ShapedIn(Font())) ++foreignShapes;
    Canvas::TextOut(x, y, text);
  }
  std::vector<Write> writes;
  int foreignShapes = 0;  // shaped texts written in a font they were not shaped in
};

// The width and height a font gives a text.
inline QSize TextExtent(const platform::GdiFont& font, const QString& text) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  platform::Canvas canvas(&scratch);
  canvas.Font() = font;
  return {canvas.TextWidth(text), canvas.TextHeight(text)};
}

inline TFeatureM* AddText(TLayer& layer, double x, double y, const std::vector<std::string>& lines, double height,
                          const TTextM& look = {}) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = FT_TEXT;
  object->parts.resize(1);
  object->parts[0].points = {{x, y}};
  object->box = {x, y, x + 1, y + height};
  object->parts[0].box = object->box;
  TTextM text = look;
  text.lines = lines;
  text.height = height;
  if (text.fontName.empty()) text.fontName = "Arial";
  object->EditExtras().text = text;
  return layer.AppendObject(std::move(object));
}

// Pixels of one colour: their count and bounding rectangle.
struct Ink {
  int count = 0;
  QRect bounds;
};

inline Ink InkOf(const QImage& image, uint32_t rgb) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) == rgb) {
        ++ink.count;
        ink.bounds = ink.bounds.united(QRect(x, y, 1, 1));
      }
  return ink;
}

}  // namespace polvex::testing
