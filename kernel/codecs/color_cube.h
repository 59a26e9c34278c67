#pragma once
// Reduction of a 32-bit picture to the fixed 6 x 6 x 6 colour cube.
#include <QImage>
#include <QRgb>
#include <QVector>

namespace polvex {

// Entry 36r + 6g + b is (51r, 51g, 51b); entries 216 to 255 are black.
QVector<QRgb> CreateCubePalette();
// The cube level (0 to 5) of a channel value.
int CubeLevel(int value);
int CubeIndex(QRgb colour);
// The 8-bit picture on the cube palette; null for a null or palette picture.
QImage ReduceToColorCube(const QImage& picture);

}  // namespace polvex
