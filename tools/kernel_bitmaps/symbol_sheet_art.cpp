// The point-symbol sheet: 25 x 25 cells, eight to a row, on white. Cells 1
// to 32 hold the symbols, some black only, some coloured with black outlines;
// they are drawn without smoothing so that every pixel is one of a few colours.
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <cmath>
#include <functional>
#include <vector>

#include "tools/kernel_bitmaps/kernel_bitmap_art.h"

namespace kernel_bitmaps {

namespace {

constexpr int kCell = 25;
constexpr int kCellsPerRow = 8;

const QColor kBlack(0, 0, 0);
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 150, 50);
const QColor kBlue(30, 70, 200);
const QColor kYellow(250, 210, 30);
const QColor kBrown(140, 80, 30);
const QColor kCyan(40, 180, 200);
const QColor kOrange(240, 130, 20);

QPolygon Regular(int corners, int radius, double turn, int cx = 12, int cy = 12) {
  QPolygon polygon;
  for (int i = 0; i < corners; ++i) {
    const double a = turn + 2 * M_PI * i / corners;
    polygon << QPoint(cx + static_cast<int>(std::lround(radius * std::sin(a))),
                      cy - static_cast<int>(std::lround(radius * std::cos(a))));
  }
  return polygon;
}

QPolygon Star(int outer, int inner) {
  QPolygon polygon;
  for (int i = 0; i < 10; ++i) {
    const double a = M_PI * i / 5;
    const int r = i % 2 ? inner : outer;
    polygon << QPoint(12 + static_cast<int>(std::lround(r * std::sin(a))), 12 - static_cast<int>(std::lround(r * std::cos(a))));
  }
  return polygon;
}

void Fill(QPainter& p, const QColor& fill) {
  p.setPen(QPen(kBlack, 1));
  p.setBrush(fill);
}

void Outline(QPainter& p, int width = 1) {
  p.setPen(QPen(kBlack, width));
  p.setBrush(Qt::NoBrush);
}

using Symbol = std::function<void(QPainter&)>;

std::vector<Symbol> Symbols() {
  return {
      [](QPainter& p) { Fill(p, kBlack); p.drawRect(5, 5, 14, 14); },
      [](QPainter& p) { Outline(p, 2); p.drawRect(5, 5, 14, 14); },
      [](QPainter& p) { Fill(p, kBlack); p.drawEllipse(QPoint(12, 12), 8, 8); },
      [](QPainter& p) { Outline(p, 2); p.drawEllipse(QPoint(12, 12), 8, 8); },
      [](QPainter& p) { Fill(p, kBlack); p.drawPolygon(Regular(3, 10, 0, 12, 14)); },
      [](QPainter& p) { Outline(p, 2); p.drawPolygon(Regular(3, 10, 0, 12, 14)); },
      [](QPainter& p) { Fill(p, kBlack); p.drawPolygon(Regular(4, 10, 0)); },
      [](QPainter& p) { Outline(p, 2); p.drawPolygon(Regular(4, 10, 0)); },
      [](QPainter& p) { Fill(p, kBlack); p.drawRect(10, 3, 4, 18); p.drawRect(3, 10, 18, 4); },
      [](QPainter& p) { Outline(p, 3); p.drawLine(5, 5, 19, 19); p.drawLine(19, 5, 5, 19); },
      [](QPainter& p) { Fill(p, kBlack); p.drawPolygon(Star(10, 4)); },
      [](QPainter& p) { Fill(p, kYellow); p.drawPolygon(Star(10, 4)); },
      [](QPainter& p) { Fill(p, kRed); p.drawEllipse(QPoint(12, 12), 8, 8); },
      [](QPainter& p) { Fill(p, kGreen); p.drawRect(5, 5, 14, 14); },
      [](QPainter& p) { Fill(p, kBlue); p.drawPolygon(Regular(3, 10, 0, 12, 14)); },
      [](QPainter& p) { Fill(p, kOrange); p.drawPolygon(Regular(4, 10, 0)); },
      [](QPainter& p) {  // flag
        Fill(p, kRed);
        p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(20, 7), QPoint(8, 11)}));
        Outline(p, 2);
        p.drawLine(7, 3, 7, 21);
      },
      [](QPainter& p) {  // house
        Fill(p, kBrown);
        p.drawPolygon(QPolygon({QPoint(3, 12), QPoint(12, 4), QPoint(21, 12)}));
        Fill(p, kYellow);
        p.drawRect(6, 12, 12, 8);
      },
      [](QPainter& p) {  // pin
        Fill(p, kRed);
        p.drawPolygon(QPolygon({QPoint(12, 22), QPoint(6, 12), QPoint(7, 6), QPoint(12, 3), QPoint(17, 6), QPoint(18, 12)}));
        Fill(p, QColor(255, 255, 255));
        p.drawEllipse(QPoint(12, 9), 2, 2);
      },
      [](QPainter& p) {  // tree
        Fill(p, kBrown);
        p.drawRect(11, 16, 3, 6);
        Fill(p, kGreen);
        p.drawPolygon(QPolygon({QPoint(12, 2), QPoint(20, 16), QPoint(4, 16)}));
      },
      [](QPainter& p) {  // chapel
        Fill(p, kBlack);
        p.drawRect(11, 2, 2, 8);
        p.drawRect(8, 4, 8, 2);
        Outline(p, 2);
        p.drawRect(6, 11, 12, 10);
      },
      [](QPainter& p) {  // target
        Outline(p);
        p.drawEllipse(QPoint(12, 12), 10, 10);
        p.drawEllipse(QPoint(12, 12), 6, 6);
        Fill(p, kRed);
        p.drawEllipse(QPoint(12, 12), 2, 2);
      },
      [](QPainter& p) { Fill(p, kBlack); p.drawPolygon(QPolygon({QPoint(12, 2), QPoint(20, 11), QPoint(15, 11), QPoint(15, 21), QPoint(9, 21), QPoint(9, 11), QPoint(4, 11)})); },
      [](QPainter& p) { Fill(p, kBlack); p.drawPolygon(QPolygon({QPoint(22, 12), QPoint(13, 20), QPoint(13, 15), QPoint(3, 15), QPoint(3, 9), QPoint(13, 9), QPoint(13, 4)})); },
      [](QPainter& p) { Fill(p, kBlack); p.drawEllipse(QPoint(12, 12), 3, 3); },
      [](QPainter& p) { Outline(p, 2); p.drawPolygon(Regular(6, 9, 0)); },
      [](QPainter& p) { Fill(p, kCyan); p.drawPolygon(Regular(6, 9, 0)); },
      [](QPainter& p) {  // anchor
        Outline(p, 2);
        p.drawEllipse(QPoint(12, 5), 2, 2);
        p.drawLine(12, 8, 12, 20);
        p.drawLine(7, 11, 17, 11);
        p.drawArc(5, 8, 14, 13, 180 * 16, 180 * 16);
      },
      [](QPainter& p) {  // aeroplane
        Fill(p, kBlue);
        p.drawPolygon(QPolygon({QPoint(12, 2), QPoint(14, 8), QPoint(22, 13), QPoint(14, 12), QPoint(14, 18),
                                QPoint(17, 21), QPoint(7, 21), QPoint(10, 18), QPoint(10, 12), QPoint(2, 13),
                                QPoint(10, 8)}));
      },
      [](QPainter& p) {  // tent
        Fill(p, kOrange);
        p.drawPolygon(QPolygon({QPoint(12, 4), QPoint(21, 20), QPoint(3, 20)}));
        Fill(p, kBlack);
        p.drawPolygon(QPolygon({QPoint(12, 12), QPoint(15, 20), QPoint(9, 20)}));
      },
      [](QPainter& p) {  // well
        Fill(p, kCyan);
        p.drawEllipse(QPoint(12, 12), 8, 8);
        Fill(p, kBlack);
        p.drawEllipse(QPoint(12, 12), 2, 2);
      },
      [](QPainter& p) { p.setPen(QPen(kRed, 4)); p.drawLine(5, 5, 19, 19); p.drawLine(19, 5, 5, 19); },
  };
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
