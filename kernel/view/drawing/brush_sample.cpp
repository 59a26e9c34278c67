/*
 * Builds an 8 x 8 swatch for a fill pattern. It fills with the view or fill background, then
 * paints the colour over the mask pixels taken from the pattern's cell of the masks sheet.
 */
#include "kernel/view/drawing/brush_sample.h"

#include "kernel/model/styles/style_records.h"
#include "platform/gdi_colors.h"

namespace polvex {

namespace {
constexpr int kMaskColumns = 8;

// Clearing the alpha byte keeps the colour but makes the pixel fully transparent.
QRgb Transparent(pv_colorref color) { return platform::ColorRefToRgb(color) & 0x00FFFFFFu; }
}  // namespace

QImage MakeBrushSample(const QImage& masks, pv_colorref color, pv_colorref background,
                       pv_colorref viewBackground, int32_t pattern, bool transparent) {
  if (pattern < 1) return {};
  QImage sample(kBrushSampleSize, kBrushSampleSize, QImage::Format_ARGB32);
  if (pattern == 1 || transparent)
    sample.fill(Transparent(viewBackground));
  else
    sample.fill(platform::ColorRefToRgb(background));
  if (pattern == 1) return sample;
  // BrushPatternToStyle gives the cell's position in the sheet, which is read row-major, eight
  // cells to a row.
  const int32_t cell = BrushPatternToStyle(pattern);
  const int column = cell % kMaskColumns;
  const int row = cell / kMaskColumns;
  // A cell past the sheet would be read outside the image: refused.
  if (cell < 0 || (column + 1) * kBrushSampleSize > masks.width() ||
      (row + 1) * kBrushSampleSize > masks.height())
    return {};
  const QRgb paint = platform::ColorRefToRgb(color);
  for (int y = 0; y < kBrushSampleSize; ++y)
    for (int x = 0; x < kBrushSampleSize; ++x)
      if ((masks.pixel(column * kBrushSampleSize + x, row * kBrushSampleSize + y) & 0x00FFFFFFu) == 0)
        sample.setPixel(x, y, paint);
  return sample;
}

}  // namespace polvex
