#include <gtest/gtest.h>

#include <QImage>

#include "kernel/model/drawing/grid_cells.h"

namespace polvex {
namespace {

TEST(GridCells, EdgesAndFill) {
  QImage image(20, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  platform::Canvas canvas(&image);
  FillCellRect(canvas, {2, 2, 12, 12}, 0x00FF00);
  DrawCellEdge(canvas, {2, 2, 12, 12}, 0x0000FF, true);   // red left and top sides
  DrawCellEdge(canvas, {2, 2, 12, 12}, 0xFF0000, false);  // blue bottom and right sides
  canvas.Flush();
  auto at = [&](int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; };
  EXPECT_EQ(at(2, 7), 0xFF0000u);   // left side
  EXPECT_EQ(at(7, 2), 0xFF0000u);   // top side
  EXPECT_EQ(at(7, 12), 0x0000FFu);  // bottom side
  EXPECT_EQ(at(12, 7), 0x0000FFu);  // right side
  EXPECT_EQ(at(7, 7), 0x00FF00u);   // fill
  EXPECT_EQ(at(15, 15), 0xFFFFFFu);
}

}  // namespace
}  // namespace polvex
