// Drawing services as a host reaches them through the library: the surface's
// styles inside its callbacks, brush samples and special figures.
#include "polvex.h"
#include "support/host_objects.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <type_traits>

namespace {

using pv::test::AsCanvas;
using pv::test::AsPicture;

// A picture surface is not a painting canvas: handing one for the other does not compile.
static_assert(!std::is_convertible_v<PvPicture*, PvCanvas*> && !std::is_convertible_v<PvCanvas*, PvPicture*>);
static_assert(!std::is_convertible_v<QImage*, PvPicture*> && !std::is_convertible_v<QPainter*, PvCanvas*>);

constexpr pv_colorref kRedRef = 0x0000FF, kBlueRef = 0xFF0000, kGreenRef = 0x00FF00;
constexpr QRgb kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;

std::string LastMessage() {
  QFile log(QString::fromLocal8Bit(std::getenv("PV_MESSAGES")));
  if (!log.open(QIODevice::ReadOnly)) return {};
  const QList<QByteArray> lines = log.readAll().trimmed().split('\n');
  return lines.isEmpty() ? std::string() : lines.back().toStdString();
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

// A hostless view on a white 200 x 100 image with one empty layer over [0,100] x [0,50].
class DrawingInterface : public ::testing::Test {
 protected:
  DrawingInterface() : surface(200, 100, QImage::Format_RGB32) {
    surface.fill(kWhite);
    view = CreateMapViewByCanvas(AsPicture(&surface));
    SetClientRect(view, 0, 0, 200, 100);
  }
  ~DrawingInterface() override { MapFree(view); }
  void AddLayer() { ASSERT_GE(CreateLay(view, "plain", 0, 0, 100, 50, 2, 0, 0, nullptr, 0), 0); }

  QImage surface;
  PvMapView* view = nullptr;
};

TEST_F(DrawingInterface, StylesSetInTheFinalMapCallbackReachTheHostsPainter) {
  AddLayer();
  SetAddDrawFinalMapFunction(view, [](PvMapView* v, void* painter) {
    SetPenColor(v, kRedRef);
    SetPenWidth(v, 5);
    SetBrushColor(v, kBlueRef);
    auto* p = static_cast<QPainter*>(painter);
    // The off-screen image is larger than the window: draw round the window's centre.
    const QPointF centre(p->device()->width() / 2.0, p->device()->height() / 2.0);
    p->drawLine(centre + QPointF(-90, -40), centre + QPointF(90, -40));
    p->fillRect(QRectF(centre + QPointF(-20, 0), QSizeF(40, 20)), p->brush());
  });
  FullDraw(view);
  EXPECT_EQ(At(surface, 100, 10), kRed);
  EXPECT_EQ(At(surface, 100, 60), kBlue);
  EXPECT_EQ(At(surface, 100, 30), kWhite);
}

TEST_F(DrawingInterface, BrushSamplesRefuseBadPatternsAndTargets) {
  QImage sample;
  EXPECT_EQ(CreateBrushBitmap(view, AsPicture(&sample), kRedRef, kGreenRef, 0, 0), 0);
  EXPECT_EQ(LastMessage(), "Error | Style in CreateBrushBitmap < 1");
  EXPECT_EQ(CreateBrushBitmap(view, nullptr, kRedRef, kGreenRef, 2, 0), 0);
  EXPECT_EQ(CreateBrushBitmapOnCanvas(view, nullptr, kRedRef, kGreenRef, 1, 0), 0);
  EXPECT_EQ(CreateBrushBitmap(nullptr, AsPicture(&sample), kRedRef, kGreenRef, 1, 0), 0);

  // No fill: an 8 x 8 sample that is all transparent background.
  ASSERT_EQ(CreateBrushBitmap(view, AsPicture(&sample), kRedRef, kGreenRef, 1, 0), 1);
  EXPECT_EQ(sample.size(), QSize(8, 8));
  EXPECT_EQ(qAlpha(sample.pixel(3, 3)), 0);
  QImage canvas(10, 10, QImage::Format_RGB32);
  canvas.fill(kGreen);
  {
    QPainter painter(&canvas);
    EXPECT_EQ(CreateBrushBitmapOnCanvas(view, AsCanvas(&painter), kRedRef, kGreenRef, 1, 0), 1);
  }
  EXPECT_EQ(At(canvas, 3, 3), kGreen);
}

TEST_F(DrawingInterface, BrushSamplesPaintTheLibrarysMasksCell) {
  // Pattern 12 is cell 8 of the committed sheet: column 0, row 1.
  const QImage masks(QStringLiteral(TEST_DATA_DIR "/../../kernel/resources/MASKS.png"));
  ASSERT_FALSE(masks.isNull());
  QImage sample;
  ASSERT_EQ(CreateBrushBitmap(view, AsPicture(&sample), kRedRef, kGreenRef, 12, 0), 1);
  int painted = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool ink = (masks.pixel(x, 8 + y) & 0xFFFFFFu) == 0;
      EXPECT_EQ(At(sample, x, y), ink ? kRed : kGreen) << x << "," << y;
      painted += ink;
    }
  EXPECT_GT(painted, 0);
}

TEST_F(DrawingInterface, SpecialFiguresDrawWithTheKernelsPensAndBrushes) {
  QImage canvas(60, 40, QImage::Format_RGB32);
  canvas.fill(kWhite);
  QPainter painter(&canvas);
  // Without a layer, a painter or a size nothing is drawn.
  EXPECT_EQ(DrawSpecialLine(view, AsCanvas(&painter), 0, 5, 50, 5, kRedRef, 2, 1), 0);
  AddLayer();
  const struct {
    PvCanvas* painter;
    int32_t left, top, right, bottom, brushPattern;
  } refused[] = {{nullptr, 0, 0, 10, 10, 2}, {AsCanvas(&painter), 5, 0, 5, 10, 2}, {AsCanvas(&painter), 0, 5, 10, 5, 2}};
  for (const auto& r : refused)
    EXPECT_EQ(DrawSpecialRect(view, r.painter, r.left, r.top, r.right, r.bottom, kBlueRef, kWhite,
                              r.brushPattern, 0, kRedRef, 2, 1),
              0);
  EXPECT_EQ(At(canvas, 5, 5), kWhite);

  // A fill pattern without a pattern bitmap is refused and draws nothing.
  EXPECT_EQ(DrawSpecialRect(view, AsCanvas(&painter), 10, 10, 30, 30, kBlueRef, kWhite, 300, 0, kRedRef, 2, 1), 0);
  EXPECT_EQ(At(canvas, 10, 20), kWhite);

  EXPECT_EQ(DrawSpecialLine(view, AsCanvas(&painter), 0, 2, 50, 2, kGreenRef, 2, 1), 1);
  EXPECT_EQ(DrawSpecialRect(view, AsCanvas(&painter), 10, 10, 30, 30, kBlueRef, kWhite, 2, 0, kRedRef, 2, 1), 1);
  painter.end();
  EXPECT_EQ(At(canvas, 25, 2), kGreen);
  EXPECT_EQ(At(canvas, 10, 20), kRed);   // the frame runs through the corners
  EXPECT_EQ(At(canvas, 30, 20), kRed);
  EXPECT_EQ(At(canvas, 20, 20), kBlue);  // the fill
  EXPECT_EQ(At(canvas, 31, 20), kWhite);
}

}  // namespace
