// Patterns made from the committed sheets: every line style draws something,
// and pictures of all line styles, fill patterns and symbols for a person to
// look at (written to the tests' picture folder).
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>

#include <vector>

#include "kernel/model/patterns/brush_bitmap.h"
#include "kernel/model/patterns/pattern_raster.h"
#include "kernel/model/patterns/pattern_sheets.h"
#include "kernel/model/patterns/pen_pattern.h"
#include "kernel/view/drawing/resource_bitmaps.h"

namespace polvex {
namespace {

constexpr uint32_t kBlueRef = 0xFF0000;

QString PictureFolder() {
  const QString folder = QStringLiteral(TEST_OUTPUT_DIR "/kernel_resources");
  QDir().mkpath(folder);
  return folder;
}

TEST(SheetPatterns, EveryLineStyleHasABodyOrADecoration) {
  const TPatternSheets sheets = PatternSheetsOf(nullptr);
  for (int32_t p = 2; p <= 118; ++p) {
    const auto pattern = CreatePenPattern(sheets.penStyle, kBlueRef, p, 1);
    ASSERT_NE(pattern, nullptr) << p;
    EXPECT_TRUE(pattern->HasBody() || pattern->start.width > 0 || pattern->end.width > 0) << p;
  }
}

// A brush reads only the sheet that holds its cell, and draws the same
// bitmap as from all three sheets, for every style with and without a cell.
TEST(SheetPatterns, ABrushReadsOnlyTheSheetOfItsCell) {
  const TPatternSheets all = PatternSheetsOf(nullptr);
  for (int32_t style = -1; style <= 176; ++style) {
    const TPatternSheets needed = FillSheetsFor(nullptr, style);
    EXPECT_TRUE(needed.penStyle.isNull()) << style;
    const bool small = style >= 2 && style < 68, large = style >= 68 && style <= 173;
    EXPECT_EQ(needed.masks.isNull(), !small) << style;
    EXPECT_EQ(needed.masks1632.isNull(), !large) << style;
    for (const bool transparent : {false, true})
      EXPECT_EQ(CreateBrushBitmap(needed, 0x000080, 0x00FF00, style, transparent, 0xFFFFFF),
                CreateBrushBitmap(all, 0x000080, 0x00FF00, style, transparent, 0xFFFFFF))
          << style << " " << transparent;
  }
}

TEST(SheetPatterns, PicturesOfEveryLineStyleFillPatternAndSymbol) {
  const TPatternSheets sheets = PatternSheetsOf(nullptr);
  // Line styles at widths 1 and 3, two columns of 59 rows.
  QImage lines(2 * 260, 59 * 2 * 14, QImage::Format_RGB32);
  lines.fill(Qt::white);
  TPatternRaster raster;
  const TPatternSurface surface{&lines, lines.width(), lines.height(), 0};
  for (int32_t p = 2; p <= 118; ++p)
    for (int32_t width : {1, 3}) {
      const auto pattern = CreatePenPattern(sheets.penStyle, kBlueRef, p, width);
      const int x = ((p - 2) / 59) * 260 + 20, y = ((p - 2) % 59) * 28 + (width == 1 ? 7 : 21);
      const std::vector<QPoint> points = {{x, y}, {x + 220, y}};
      DrawPatternPolyline(raster, surface, points, pattern.get());
      DrawStartArrow(surface, points, pattern.get());
      DrawEndArrow(surface, points, pattern.get());
    }
  // Fill patterns 2 to 175 (styles 0 to 171), a 34-pixel square each.
  QImage fills(16 * 36, 11 * 36, QImage::Format_RGB32);
  fills.fill(Qt::white);
  {
    QPainter painter(&fills);
    for (int32_t style = 0; style <= 171; ++style) {
      const QImage bitmap = CreateBrushBitmap(sheets, 0x000080, 0xFFFFFF, style, false, 0xFFFFFF);
      ASSERT_FALSE(bitmap.isNull()) << style;
      painter.fillRect(QRect((style % 16) * 36 + 1, (style / 16) * 36 + 1, 34, 34), QBrush(bitmap));
    }
  }
  const QImage symbols = ResourceBitmaps().Get(ResourceBitmap::MapInfo).scaled(600, 375);
  const QString folder = PictureFolder();
  EXPECT_TRUE(lines.save(folder + "/line_styles.png"));
  EXPECT_TRUE(fills.save(folder + "/fill_patterns.png"));
  EXPECT_TRUE(symbols.save(folder + "/sheet_symbols.png"));
}

}  // namespace
}  // namespace polvex
