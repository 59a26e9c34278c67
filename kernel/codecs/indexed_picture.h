#pragma once
// 8-bit palette pictures as the colour reductions make them: one index byte a
// pixel, rows padded with zero bytes to a multiple of 4, a 256-entry palette.
#include <QImage>
#include <QRgb>
#include <QVector>

#include <cstring>

namespace polvex {

inline constexpr int kPaletteEntries = 256;

// A zero-filled 8-bit picture with the palette (completed with black to 256
// entries); null when it cannot be made.
inline QImage NewIndexedPicture(int width, int height, QVector<QRgb> palette) {
  QImage picture(width, height, QImage::Format_Indexed8);
  if (picture.isNull()) return {};
  std::memset(picture.bits(), 0, static_cast<size_t>(picture.sizeInBytes()));  // the row padding too
  palette.resize(kPaletteEntries, qRgb(0, 0, 0));
  picture.setColorTable(palette);
  return picture;
}

}  // namespace polvex
