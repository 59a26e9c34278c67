// The point-symbol sheet: 25 x 25 cells, eight to a row, on white. Cell n
// (1 to 32) holds the symbol of the MapInfo 3.0 set whose code is 31 + n, so
// that the lookup cell = (code mod 32) + 1 finds codes 32 to 63:
//   32-37 filled square, diamond, circle, star, triangle up, triangle down
//   38-43 the same six shapes hollow
//   44-46 square, triangle and circle with a shadow
//   47-48 arrows up to the right and down to the left
//   49-51 plus, X, and the two together
//   52-63 small map pictures (house, chapel, flag, aeroplane, pin, tree, tent,
//         anchor, target, well, dot, hexagon)
// Shapes drawn in black only take the symbol's colour whole; a cell with
// another colour keeps its black (shadows, outlines) and takes the symbol's
// colour for the rest. Drawn without smoothing, so every pixel is one of a few
// colours.
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QTransform>

#include <cmath>
#include <functional>
#include <vector>

#include "tools/kernel_bitmaps/kernel_bitmap_art.h"

namespace kernel_bitmaps {

namespace {

constexpr int kCell = 25;
constexpr int kCellsPerRow = 8;
constexpr int kCentre = 12;
constexpr int kRadius = 7;  // half the side of the plain shapes

const QColor kBlack(0, 0, 0);
const QColor kMarker(220, 30, 30);  // the part a coloured cell draws in the symbol's colour
const QColor kWhite(255, 255, 255);

QPolygon Regular(int corners, int radius, double turn, int cx = kCentre, int cy = kCentre) {
  QPolygon polygon;
  for (int i = 0; i < corners; ++i) {
    const double a = turn + 2 * M_PI * i / corners;
    polygon << QPoint(cx + static_cast<int>(std::lround(radius * std::sin(a))),
                      cy - static_cast<int>(std::lround(radius * std::cos(a))));
  }
  return polygon;
}


// The plain shapes are set pixel by pixel, each pixel by whether its centre
// lies inside, so that they are symmetric about the cell's centre pixel: u and
// v are a pixel's offsets from it, rightwards and downwards.
using Inside = std::function<bool(double u, double v)>;

bool InPolygon(const QPolygonF& polygon, double u, double v) {
  return polygon.containsPoint(QPointF(u, v), Qt::OddEvenFill);
}

Inside SquareShape() {
  return [](double u, double v) { return std::fabs(u) <= kRadius && std::fabs(v) <= kRadius; };
}
Inside DiamondShape() {
  return [](double u, double v) { return std::fabs(u) + std::fabs(v) <= kRadius + 1; };
}
Inside CircleShape() {
  return [](double u, double v) { return u * u + v * v <= (kRadius + 0.5) * (kRadius + 0.5); };
}
Inside StarShape() {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    const double a = M_PI * i / 5, r = i % 2 ? 3.6 : kRadius + 1.5;
    star << QPointF(r * std::sin(a), 1 - r * std::cos(a));
  }
  return [star](double u, double v) { return InPolygon(star, u, v); };
}
// Apex on the centre column, base on the last row, one pixel wider on each side per two rows.
Inside TriangleUp() {
  return [](double u, double v) { return std::fabs(v) <= kRadius && std::fabs(u) <= (v + kRadius + 0.5) / 2; };
}
Inside TriangleDown() {
  return [](double u, double v) { return std::fabs(v) <= kRadius && std::fabs(u) <= (kRadius + 0.5 - v) / 2; };
}

// Sets, in the colour, every pixel of the cell where the test holds.
void SetPixels(QPainter& p, const QColor& colour, const std::function<bool(int u, int v)>& test) {
  p.setPen(QPen(colour, 1));
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x)
      if (test(x - kCentre, y - kCentre)) p.drawPoint(x, y);
}

void FilledShape(QPainter& p, const Inside& inside) {
  SetPixels(p, kBlack, [&](int u, int v) { return inside(u, v); });
}

// The pixels of the shape that have a pixel outside it within two pixels: an
// outline two pixels wide.
void HollowShape(QPainter& p, const Inside& inside) {
  SetPixels(p, kBlack, [&](int u, int v) {
    if (!inside(u, v)) return false;
    for (int dv = -2; dv <= 2; ++dv)
      for (int du = -2; du <= 2; ++du)
        if (!inside(u + du, v + dv)) return true;
    return false;
  });
}

// The shape in the symbol's colour, a pixel up and left, over its black
// shadow a pixel down and right.
void ShadowedShape(QPainter& p, const Inside& inside) {
  SetPixels(p, kBlack, [&](int u, int v) { return inside(u - 1, v - 1) && !inside(u + 1, v + 1); });
  SetPixels(p, kMarker, [&](int u, int v) { return inside(u + 1, v + 1); });
}

// One-pixel lines through the centre: upright and level, or diagonal.
void Plus(QPainter& p) {
  SetPixels(p, kBlack, [](int u, int v) { return std::abs(u) <= kRadius + 1 && std::abs(v) <= kRadius + 1 && (u == 0 || v == 0); });
}
void Cross(QPainter& p) {
  SetPixels(p, kBlack, [](int u, int v) { return std::abs(u) <= kRadius && (u == v || u == -v); });
}

// An arrow pointing up, turned clockwise by the angle about the cell's centre.
QPolygon Arrow(double degrees) {
  const QPolygon up({QPoint(12, 3), QPoint(19, 10), QPoint(14, 10), QPoint(14, 21), QPoint(10, 21), QPoint(10, 10),
                     QPoint(5, 10)});
  QTransform turn;
  turn.translate(kCentre, kCentre).rotate(degrees).translate(-kCentre, -kCentre);
  return turn.map(up);
}

void Solid(QPainter& p, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  p.setBrush(colour);
}

void Outline(QPainter& p, int width = 2) {
  p.setPen(QPen(kBlack, width));
  p.setBrush(Qt::NoBrush);
}

using Symbol = std::function<void(QPainter&)>;

// The plain shapes in the order of the set.
std::vector<Inside> PlainShapes() {
  return {SquareShape(), DiamondShape(), CircleShape(), StarShape(), TriangleUp(), TriangleDown()};
}

std::vector<Symbol> Pictures() {
  return {
      [](QPainter& p) {  // house
        Solid(p, kMarker);
        p.drawPolygon(QPolygon({QPoint(3, 12), QPoint(12, 4), QPoint(21, 12)}));
        Outline(p, 1);
        p.drawRect(6, 12, 12, 8);
      },
      [](QPainter& p) {  // chapel
        Solid(p, kBlack);
        p.drawRect(11, 2, 2, 8);
        p.drawRect(8, 4, 8, 2);
        Outline(p);
        p.drawRect(6, 11, 12, 10);
      },
      [](QPainter& p) {  // flag
        Solid(p, kMarker);
        p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(20, 7), QPoint(8, 11)}));
        Outline(p);
        p.drawLine(7, 3, 7, 21);
      },
      [](QPainter& p) {  // aeroplane
        Solid(p, kBlack);
        p.drawPolygon(QPolygon({QPoint(12, 2), QPoint(14, 8), QPoint(22, 13), QPoint(14, 12), QPoint(14, 18),
                                QPoint(17, 21), QPoint(7, 21), QPoint(10, 18), QPoint(10, 12), QPoint(2, 13),
                                QPoint(10, 8)}));
      },
      [](QPainter& p) {  // pin
        Solid(p, kMarker);
        p.drawPolygon(QPolygon({QPoint(12, 22), QPoint(6, 12), QPoint(7, 6), QPoint(12, 3), QPoint(17, 6), QPoint(18, 12)}));
        Solid(p, kWhite);
        p.drawEllipse(QPoint(12, 9), 2, 2);
      },
      [](QPainter& p) {  // tree
        Solid(p, kBlack);
        p.drawRect(11, 16, 3, 6);
        Solid(p, kMarker);
        p.drawPolygon(QPolygon({QPoint(12, 2), QPoint(20, 16), QPoint(4, 16)}));
      },
      [](QPainter& p) {  // tent
        Solid(p, kMarker);
        p.drawPolygon(QPolygon({QPoint(12, 4), QPoint(21, 20), QPoint(3, 20)}));
        Solid(p, kBlack);
        p.drawPolygon(QPolygon({QPoint(12, 12), QPoint(15, 20), QPoint(9, 20)}));
      },
      [](QPainter& p) {  // anchor
        Outline(p);
        p.drawEllipse(QPoint(12, 5), 2, 2);
        p.drawLine(12, 8, 12, 20);
        p.drawLine(7, 11, 17, 11);
        p.drawArc(5, 8, 14, 13, 180 * 16, 180 * 16);
      },
      [](QPainter& p) {  // target
        Outline(p, 1);
        p.drawEllipse(QPoint(12, 12), 9, 9);
        p.drawEllipse(QPoint(12, 12), 5, 5);
        Solid(p, kMarker);
        p.drawEllipse(QPoint(12, 12), 2, 2);
      },
      [](QPainter& p) {  // well
        Solid(p, kMarker);
        p.drawEllipse(QPoint(12, 12), 8, 8);
        Solid(p, kBlack);
        p.drawEllipse(QPoint(12, 12), 2, 2);
      },
      [](QPainter& p) {  // dot
        Solid(p, kBlack);
        p.drawEllipse(QPoint(12, 12), 3, 3);
      },
      [](QPainter& p) {  // hexagon
        Outline(p);
        p.drawPolygon(Regular(6, 8, 0));
      },
  };
}

// Codes 32 to 63, in order.
std::vector<Symbol> Symbols() {
  std::vector<Symbol> symbols;
  for (const Inside& shape : PlainShapes()) symbols.push_back([shape](QPainter& p) { FilledShape(p, shape); });
  for (const Inside& shape : PlainShapes()) symbols.push_back([shape](QPainter& p) { HollowShape(p, shape); });
  for (const Inside& shape : {SquareShape(), TriangleUp(), CircleShape()})
    symbols.push_back([shape](QPainter& p) { ShadowedShape(p, shape); });
  for (const double degrees : {45.0, 225.0})
    symbols.push_back([degrees](QPainter& p) {
      Solid(p, kBlack);
      p.drawPolygon(Arrow(degrees));
    });
  symbols.push_back(Plus);
  symbols.push_back(Cross);
  symbols.push_back([](QPainter& p) {
    Plus(p);
    Cross(p);
  });
  for (Symbol& picture : Pictures()) symbols.push_back(std::move(picture));
  return symbols;
}

}  // namespace

QImage DrawMapInfoSheet() {
  QImage sheet(200, 125, QImage::Format_RGB32);
  sheet.fill(0xFFFFFFFF);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing, false);
  const std::vector<Symbol> symbols = Symbols();
  for (size_t i = 0; i < symbols.size(); ++i) {
    const int cell = static_cast<int>(i) + 1;
    painter.save();
    painter.setClipRect(kCell * (cell % kCellsPerRow), kCell * (cell / kCellsPerRow), kCell, kCell);
    painter.translate(kCell * (cell % kCellsPerRow), kCell * (cell / kCellsPerRow));
    symbols[i](painter);
    painter.restore();
  }
  return sheet;
}

}  // namespace kernel_bitmaps
