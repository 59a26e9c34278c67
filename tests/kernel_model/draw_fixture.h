#pragma once
// A layer drawing into a 200 x 200 image at one pixel per map unit (map y grows
// upwards: row = 200 - y), objects made from rings and styles, and a canvas
// that records the figure calls it receives with the object being drawn.
#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/model/styles/style_registry.h"
#include "layer_fixture.h"
#include "platform/canvas.h"

namespace polvex::testing {

inline constexpr int kSurface = 200;

struct Ring {
  std::vector<TPointD> points;
  bool hole = false;
};

inline Ring Square(double x0, double y0, double x1, double y1, bool hole = false) {
  return {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, hole};
}

inline TFeatureM* AddShape(TLayer& layer, int32_t type, const std::vector<Ring>& rings) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = type;
  object->box = EmptyRectD();
  for (const Ring& ring : rings) {
    TPartM part;
    part.points = ring.points;
    part.hole = ring.hole ? 1 : 0;
    for (const TPointD& p : ring.points) WidenRectD(part.box, p.x, p.y);
    WidenRectD(object->box, part.box);
    object->parts.push_back(std::move(part));
  }
  object->pen = layer.Styles().drawPen;
  object->brush = layer.Styles().drawBrush;
  object->symb = layer.Styles().drawSymb;
  SetOwnDrawStyle(layer, *object);
  return layer.AppendObject(std::move(object));
}

inline void Style(TLayer& layer, TFeatureM& object, int32_t pen, int32_t brush) {
  object.pen = pen;
  object.brush = brush;
  SetOwnDrawStyle(layer, object);
}

// Records every figure call with the id of the object being drawn, then draws it.
class RecordingCanvas : public platform::Canvas {
 public:
  struct Call {
    std::string what;
    int32_t objectId;
    int rings;
    int points;
    QRect source;
  };
  RecordingCanvas(QImage* image, TLayer& layer) : Canvas(image), layer_(layer) {}
  void Polyline(std::span<const QPoint> points) override {
    Record("Polyline", 1, static_cast<int>(points.size()));
    Canvas::Polyline(points);
  }
  void Polygon(std::span<const QPoint> points) override {
    Record("Polygon", 1, static_cast<int>(points.size()));
    Canvas::Polygon(points);
  }
  void PolyPolygon(std::span<const QPoint> points, std::span<const int> counts) override {
    Record("PolyPolygon", static_cast<int>(counts.size()), static_cast<int>(points.size()));
    Canvas::PolyPolygon(points, counts);
  }
  bool StretchImage(const QRect& target, const QImage& picture, const QRect& source, bool alphaBlend) override {
    Record("StretchImage", 0, 0);
    calls.back().source = source;
    targets.push_back(target);
    return Canvas::StretchImage(target, picture, source, alphaBlend);
  }
  std::vector<Call> calls;
  std::vector<QRect> targets;

 private:
  void Record(const char* what, int rings, int points) {
    calls.push_back({what, layer_.Cursor().cur ? layer_.Cursor().cur->id : -1, rings, points, {}});
  }
  TLayer& layer_;
};

// The layer draws into image through canvas, whole surface at one pixel per unit.
inline void AttachSurface(TLayer& layer, QImage& image, platform::Canvas& canvas, double k = 1.0) {
  TLayerDrawContext context;
  context.canvas = &canvas;
  context.pixels = &image;
  context.transform.k = k;
  context.transform.x0 = 0;
  context.transform.y0 = image.height();
  context.surfaceWidth = image.width();
  context.surfaceHeight = image.height();
  context.clientRect = {0, 0, image.width(), image.height()};
  context.background = 0xFF0000;  // blue
  layer.SetDrawContext(context);
}

inline QImage BlueSurface() {
  QImage image(kSurface, kSurface, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 255));
  return image;
}

// A fixture whose layer draws into a fresh blue surface, one pixel per map unit.
class BlueSurfaceLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    layer = NewEmptyLayer(counter);
    image = BlueSurface();
    canvas = std::make_unique<platform::Canvas>(&image);
    AttachSurface(*layer, image, *canvas);
  }

  int32_t counter = 0;
  std::unique_ptr<TLayer> layer;
  QImage image;
  std::unique_ptr<platform::Canvas> canvas;
};

// 0x00RRGGBB of a pixel at map position (x, y) of a one-unit-per-pixel surface.
inline uint32_t MapPixel(const QImage& image, double x, double y) {
  return image.pixel(static_cast<int>(x), image.height() - static_cast<int>(y)) & 0xFFFFFFu;
}

}  // namespace polvex::testing
