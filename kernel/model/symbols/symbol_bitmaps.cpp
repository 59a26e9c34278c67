/*
 * Builds symbol bitmaps by reading and writing 32-bit pixels directly. Images are converted to
 * RGB32 when needed, pixels are read with alpha masked off and written opaque, and colour
 * references pass through SwapRedBlue before they are compared with pixels.
 * CreateMapInfoSymbolBitmap cuts and recolours one sheet cell. ScaleSymbolBitmap resizes a picture
 * onto a background fill, through StretchBitmapKeyed when shrinking and StretchCopy when
 * enlarging. HighlightSymbolBitmap frames and recolours a finished bitmap. All three end in
 * TransparentBitmap, which keys on the background colour or lets the bitmap pick its key
 * automatically.
 */
#include "kernel/model/symbols/symbol_bitmaps.h"

#include <algorithm>
#include <cmath>

#include "kernel/model/styles/colors.h"

namespace polvex {

namespace {

constexpr uint32_t kRgbMask = 0x00FFFFFFu;
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kSheetWhite = 0x00FFFFFFu;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kNoColor = 0xFFFFFFFFu;

// Needs a 32-bit image and coordinates inside it. Masking alpha lets pixels be compared with
// kBlack and kSheetWhite whatever their alpha.
inline uint32_t PixelAt(const QImage& image, int x, int y) {
  return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & kRgbMask;
}

inline void SetPixelAt(QImage& image, int x, int y, uint32_t pixel) {
  reinterpret_cast<QRgb*>(image.scanLine(y))[x] = kOpaque | pixel;
}

bool Is32Bit(const QImage& image) {
  const QImage::Format f = image.format();
  return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// A 32-bit image is returned as it is; any other format is converted, so PixelAt and SetPixelAt
// can index QRgb rows.
QImage As32Bit(const QImage& image) { return Is32Bit(image) ? image : image.convertToFormat(QImage::Format_RGB32); }

// An opaque picture of the size filled with the colour reference.
QImage FilledImage(int width, int height, uint32_t colorRef) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kOpaque | SwapRedBlue(colorRef));
  return image;
}

TSymbolBitmap TransparentBitmap(const QImage& image, TSymbolKey key, uint32_t keyColor) {
  auto bitmap = std::make_unique<platform::Bitmap>(image);
  bitmap->SetTransparent(true);
  if (key == TSymbolKey::Background)
    bitmap->SetTransparentColor(keyColor);
  else
    bitmap->SetTransparentColorAutomatic();
  return bitmap;
}

// Enlarges (or copies) by nearest pixel: every target pixel takes the source
// pixel it falls back on.
void StretchCopy(QImage& target, const QImage& source) {
  const int tw = target.width(), th = target.height(), sw = source.width(), sh = source.height();
  for (int y = 0; y < th; ++y) {
    // Multiplying before dividing maps whole pixels, and the long long stops large sides from
    // overflowing. A 3-wide source in a 7-wide target maps x 0..6 to 0,0,0,1,1,2,2.
    const int sy = static_cast<int>(static_cast<long long>(y) * sh / th);
    for (int x = 0; x < tw; ++x)
      SetPixelAt(target, x, y, PixelAt(source, static_cast<int>(static_cast<long long>(x) * sw / tw), sy));
  }
}

}  // namespace

TSymbolBitmap CreateMapInfoSymbolBitmap(const QImage& sheet, int32_t n, uint32_t color, uint32_t background) {
  if (n < 0) return nullptr;
  // Cells run left to right, then down: n = 10 is column 2 of row 1, so left is 50 and top is 25.
  const int left = (n % kSheetCellsPerRow) * kSheetCellSide, top = (n / kSheetCellsPerRow) * kSheetCellSide;
  if (sheet.isNull() || left + kSheetCellSide > sheet.width() || top + kSheetCellSide > sheet.height())
    return nullptr;
  const QImage cells = As32Bit(sheet);
  // The box starts empty; if maxX is still -1 after the scan, the cell held only white.
  int minX = kSheetCellSide, minY = kSheetCellSide, maxX = -1, maxY = -1;
  bool coloured = false;
  for (int y = 0; y < kSheetCellSide; ++y)
    for (int x = 0; x < kSheetCellSide; ++x) {
      const uint32_t pixel = PixelAt(cells, left + x, top + y);
      if (pixel == kSheetWhite) continue;
      // A cell counts as coloured once it holds any pixel that is neither white nor black.
      coloured = coloured || pixel != kBlack;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  if (maxX < 0) return nullptr;
  QImage cell = FilledImage(maxX - minX + 1, maxY - minY + 1, background);
  const uint32_t ink = SwapRedBlue(color);
  for (int y = minY; y <= maxY; ++y)
    for (int x = minX; x <= maxX; ++x) {
      const uint32_t pixel = PixelAt(cells, left + x, top + y);
      if (pixel == kSheetWhite) continue;
      // In a coloured cell black stays black and other drawing turns to ink; in a black-only cell
      // every drawing pixel turns to ink. Only white sheet pixels keep the background.
      SetPixelAt(cell, x - minX, y - minY, coloured && pixel == kBlack ? kBlack : ink);
    }
  return TransparentBitmap(cell, TSymbolKey::Background, background);
}

TSymbolBitmap ScaleSymbolBitmap(const platform::Bitmap& picture, int32_t size, int32_t base, TSymbolKey key,
                                uint32_t background) {
  const QImage source = As32Bit(picture.Image());
  const int w = source.width(), h = source.height();
  if (w <= 0 || h <= 0 || base <= 0) return nullptr;
  // size 48 over base 32 gives 1.5, so a 100×60 picture becomes 150×90. A longest side of 1500 at
  // ratio 2 would reach 3000, so the ratio falls to 2048/1500.
  double ratio = static_cast<double>(size) / base;
  const int longest = std::max(w, h);
  if (!(longest * ratio <= kMaxSymbolSide)) ratio = static_cast<double>(kMaxSymbolSide) / longest;
  const int nw = std::max(1, static_cast<int>(w * ratio)), nh = std::max(1, static_cast<int>(h * ratio));
  QImage scaled = FilledImage(nw, nh, background);
  // Shrinking maps several source pixels onto one, so background pixels are skipped and cannot
  // erase drawing; enlarging copies every pixel.
  if (ratio < 1)
    StretchBitmapKeyed(scaled, source, background);
  else
    StretchCopy(scaled, source);
  // Thin black outlines survive shrinking.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (PixelAt(source, x, y) == kBlack)
        SetPixelAt(scaled, static_cast<int>(static_cast<long long>(x) * nw / w),
                   static_cast<int>(static_cast<long long>(y) * nh / h), kBlack);
  // Puts the source's bottom-left colour at the result's bottom-left, the pixel the BottomLeft key
  // reads.
  if (key == TSymbolKey::BottomLeft) SetPixelAt(scaled, 0, nh - 1, PixelAt(source, 0, h - 1));
  return TransparentBitmap(scaled, key, background);
}

void StretchBitmapKeyed(QImage& target, const QImage& source, uint32_t background) {
  if (source.width() <= 0 || source.height() <= 0 || target.isNull()) return;
  if (!Is32Bit(target)) target = target.convertToFormat(QImage::Format_RGB32);
  const QImage from = As32Bit(source);
  SetPixelAt(target, 0, 0, SwapRedBlue(background));
  // Read back from the target, so the key has the same masked pixel form as the source pixels
  // compared below.
  const uint32_t key = PixelAt(target, 0, 0);
  const int tw = target.width(), th = target.height();
  // When shrinking, column moves by sx per source pixel: an 8-wide source into 4 columns gives
  // 0,0,1,1,2,2,3,3.
  const double sx = static_cast<double>(tw) / from.width(), sy = static_cast<double>(th) / from.height();
  for (int y = 0; y < from.height(); ++y) {
    // The clamp keeps rounding of the last rows and columns inside the target.
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(std::min(static_cast<int>(y * sy), th - 1)));
    const auto* in = reinterpret_cast<const QRgb*>(from.constScanLine(y));
    double column = 0;
    for (int x = 0; x < from.width(); ++x, column += sx) {
      const uint32_t pixel = in[x] & kRgbMask;
      if (pixel != key) row[std::min(static_cast<int>(column), tw - 1)] = kOpaque | pixel;
    }
  }
}

TSymbolBitmap HighlightSymbolBitmap(TSymbolBitmap picture, uint32_t color, uint32_t background) {
  // A null or empty picture gives null.
  if (!picture || picture->Empty()) return nullptr;
  const QImage source = As32Bit(picture->Image());
  const uint32_t keyRef = picture->TransparentColor() & kRgbMask;
  // Two background pixels on every side: a 20×15 picture becomes 24×19.
  QImage framed = FilledImage(source.width() + 4, source.height() + 4, background);
  for (int y = 0; y < source.height(); ++y)
    for (int x = 0; x < source.width(); ++x) SetPixelAt(framed, x + 2, y + 2, PixelAt(source, x, y));
  if (color != kNoColor) {
    const uint32_t ink = SwapRedBlue(color), key = SwapRedBlue(keyRef);
    for (int y = 0; y < framed.height(); ++y)
      for (int x = 0; x < framed.width(); ++x) {
        const uint32_t pixel = PixelAt(framed, x, y);
        // Pixels of the transparent colour become ink. Other pixels are inverted, then xor'd with
        // ink: white becomes ink, and black becomes ink's complement. The border takes this rule
        // too, as background pixels.
        SetPixelAt(framed, x, y, pixel == key ? ink : (~pixel & kRgbMask) ^ ink);
      }
  }
  return TransparentBitmap(framed, TSymbolKey::Background, keyRef);
}

}  // namespace polvex
