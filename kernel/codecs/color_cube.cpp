/*
 * Maps 32-bit colours onto a fixed 216-colour cube. Each channel is reduced to one of six levels,
 * and the three levels pick palette entry 36r + 6g + b, which is drawn as 51 times each level.
 */
#include "kernel/codecs/color_cube.h"

#include "kernel/codecs/indexed_picture.h"

namespace polvex {

QVector<QRgb> CreateCubePalette() {
  QVector<QRgb> palette(kPaletteEntries, qRgb(0, 0, 0));
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) palette[36 * r + 6 * g + b] = qRgb(51 * r, 51 * g, 51 * b);
  return palette;
}

int CubeLevel(int value) {
  // 0 up to 26, then one level every 51 values from 27 on, 5 from 231.
  return value <= 26 ? 0 : value >= 231 ? 5 : (value + 24) / 51;
}

int CubeIndex(QRgb colour) {
  return 36 * CubeLevel(qRed(colour)) + 6 * CubeLevel(qGreen(colour)) + CubeLevel(qBlue(colour));
}

QImage ReduceToColorCube(const QImage& picture) {
  // An 8-bit palette picture is refused rather than requantised, and the result is a null image.
  if (picture.isNull() || picture.format() == QImage::Format_Indexed8) return {};
  const QImage source = picture.convertToFormat(QImage::Format_RGB32);
  QImage reduced = NewIndexedPicture(source.width(), source.height(), CreateCubePalette());
  if (source.isNull() || reduced.isNull()) return {};
  for (int y = 0; y < source.height(); ++y) {
    const QRgb* from = reinterpret_cast<const QRgb*>(source.constScanLine(y));
    uchar* to = reduced.scanLine(y);
    for (int x = 0; x < source.width(); ++x) to[x] = static_cast<uchar>(CubeIndex(from[x]));
  }
  return reduced;
}

}  // namespace polvex
