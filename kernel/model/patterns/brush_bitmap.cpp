// Fill-pattern bitmaps from the "MASKS" and "MASKS1632" sheets.
#include "kernel/model/patterns/brush_bitmap.h"

#include "kernel/model/styles/colors.h"
#include "kernel/model/patterns/fill_pattern_layout.h"
#include "kernel/model/styles/style_records.h"

namespace polvex {

namespace {

// The alpha byte of a fully opaque Qt pixel.
constexpr QRgb kOpaque = 0xFF000000u;
// The last style with a cell: the large sheet's grid holds 8 x 13 cells from style 70 on.
constexpr int32_t kLastFillStyle =
    kFirstLargeFillStyle + 2 + (kMasks1632Width / kLargeFillGrid) * (kMasks1632Height / kLargeFillGrid) - 1;

// A colour reference as an opaque Qt pixel, its channels reordered by SwapRedBlue.
QRgb Pixel(uint32_t colorRef) { return kOpaque | SwapRedBlue(colorRef); }

}  // namespace

QImage CreateBrushBitmap(const TPatternSheets& sheets, uint32_t fore, uint32_t back, int32_t style,
                         bool transparent, uint32_t viewBackground) {
  // The range check: with the layout constants the last style is 68 + 2 + 8 * 13 - 1 = 173.
  if (style < 0 || style > kLastFillStyle) return {};
  const TFillCell cell = FillCell(style);
  const QImage& sheet = cell.large ? sheets.masks1632 : sheets.masks;
  // Styles 0 and 1 are plain fills, so their sheet is never read and may be null.
  const bool needsSheet = style >= 2;
  // A null sheet has size 0 and so fails for every patterned style. For example, style 70 is large
  // cell 0 at (0, 0) with size 32, so its sheet must be at least 32 x 32.
  if (!FillCellInSheet(cell) || (needsSheet && (sheet.width() < cell.x + cell.size || sheet.height() < cell.y + cell.size)))
    return {};
  QImage bitmap(cell.size, cell.size, QImage::Format_ARGB32);
  // The order matters: style 1 is always the opaque view background, even with the transparent
  // flag, and the flag only affects styles from 2.
  if (style == 1)
    bitmap.fill(Pixel(viewBackground));
  else if (transparent && style >= 2)
    bitmap.fill(SwapRedBlue(viewBackground));  // alpha 0: what lies below shows through
  else if (style == 0)
    bitmap.fill(Pixel(fore));
  else
    bitmap.fill(Pixel(back));
  if (!needsSheet) return bitmap;
  // The ink is the colour that every black cell pixel takes.
  const QRgb ink = Pixel(fore == kNoColor ? ContrastColor(viewBackground) : fore);
  for (int y = 0; y < cell.size; ++y)
    for (int x = 0; x < cell.size; ++x)
      if ((sheet.pixel(cell.x + x, cell.y + y) & 0x00FFFFFFu) == 0) bitmap.setPixel(x, y, ink);
  return bitmap;
}

TPatternSheets FillSheetsFor(const TMapView* view, int32_t style) {
  TPatternSheets sheets;
  // Mirrors CreateBrushBitmap's range and plain-style checks, so no sheet is fetched for a style
  // that would not read one.
  if (style < 2 || style > kLastFillStyle) return sheets;
  if (FillCell(style).large)
    sheets.masks1632 = PatternSheetOf(view, TPatternSheet::Masks1632);
  else
    sheets.masks = PatternSheetOf(view, TPatternSheet::Masks);
  return sheets;
}

void CombineBrushBitmaps(QImage& destination, const QImage& source, bool copy, uint32_t viewBackground) {
  if (destination.isNull() || source.isNull()) return;
  // Converted so that setPixel below stores plain 32-bit ARGB values.
  if (destination.format() != QImage::Format_ARGB32) destination = destination.convertToFormat(QImage::Format_ARGB32);
  // The view background in Qt channel order without alpha. It is compared with the source's low 24
  // bits, so the background fills of CreateBrushBitmap (style 1, or transparent styles) count as
  // empty.
  const QRgb reference = SwapRedBlue(viewBackground);
  for (int y = 0; y < destination.height(); ++y)
    for (int x = 0; x < destination.width(); ++x) {
      // The source is tiled by modulo. For example, an 8 x 8 source over a 32 x 32 destination
      // gives column 3 at x = 19.
      const QRgb from = source.pixel(x % source.width(), y % source.height()) & 0x00FFFFFFu;
      // Background pixels of the source leave the destination untouched.
      if (from == reference) continue;
      const QRgb own = destination.pixel(x, y) & 0x00FFFFFFu;
      // ContrastColor works per channel, so the byte order does not matter.
      destination.setPixel(x, y, kOpaque | (copy ? from : ContrastColor(own)));
    }
}

}  // namespace polvex
