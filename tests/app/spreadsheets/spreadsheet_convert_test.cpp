// The spreadsheet converter: the same sheet read from xls, xlsx and csv, the
// points it gives in the regional Gauss-Krueger zone, damaged files, and the
// dialog's column boxes and header list.
#include "app/spreadsheets/sheet_points.h"
#include "app/spreadsheets/sheet_reader.h"
#include "app/spreadsheets/spreadsheet_convert_window.h"

#include "../map_window_test_support.h"
#include "platform/number_format.h"
#include "support/message_log.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// Path of a named fixture under FIXTURES_DIR's sheets folder.
QString Sheet(const char* name) { return QStringLiteral(FIXTURES_DIR "/sheets/") + QString::fromLatin1(name); }

TEST(SheetReader, EveryFormatGivesTheSameCells) {
  // With the comma, number cells print as 94,25. All four files, one binary workbook, one XML
  // workbook and two CSV files, must give identical cells.
  const platform::ScopedDecimalSeparator comma(',');
  for (const char* name : {"points.xls", "points.xlsx", "points.csv", "points_1251.csv"}) {
    QString error;
    const auto sheet = pv::ReadFirstSheet(Sheet(name), error);
    ASSERT_TRUE(sheet) << name << ": " << error.toStdString();
    EXPECT_EQ(sheet->Cell(1, 1), QStringLiteral("ID")) << name;
    EXPECT_EQ(sheet->Cell(2, 1), QStringLiteral("17")) << name << ": numbers print as FloatToStr does";
    EXPECT_EQ(sheet->Cell(2, 4), QStringLiteral("Мост")) << name;
    EXPECT_EQ(sheet->Cell(3, 11), QStringLiteral("94,25")) << name;
    EXPECT_EQ(sheet->Cell(3, 10), QStringLiteral("55,5")) << name << ": a text stays as written";
    EXPECT_EQ(sheet->Cell(4, 4), QString()) << name << ": gaps are empty cells";
    EXPECT_EQ(sheet->Cell(5, 4), QStringLiteral("после конца")) << name;
  }
}

TEST(SheetReader, NumberCellsReadAsFloatToStrWritesThem) {
  for (const char separator : {'.', ','}) {
    const platform::ScopedDecimalSeparator scoped(separator);
    // Only agreement is checked. When TryStrToFloat with a point accepts the text, NumberCellText
    // must accept it too and give exactly what FloatToStr writes for that number. When
    // TryStrToFloat refuses, NumberCellText must refuse as well.
    for (const char* text : {"0", "17", "-17", "0.5", "94.25", "-0.001", "0.0001", "0.00001", "1.50", "007", "-0",
                             "123456789012345", "1234567890123456", "0.1234567890123456", "93.00001", "1e5", "1E-7",
                             "12.", ".5", "+3"}) {
      const auto number = platform::TryStrToFloat(text, '.');
      const auto cell = pv::NumberCellText(text);
      ASSERT_EQ(cell.has_value(), number.has_value()) << text;
      if (number) {
        EXPECT_EQ(cell->toStdString(), platform::FloatToStr(*number)) << text << " with " << separator;
      }
    }
  }
  // A number followed by a blank and a letter is text.
  EXPECT_FALSE(pv::NumberCellText("56 N"));
}

TEST(SheetReader, FloatCellsReadAsFloatToStrWritesThem) {
  // Edge values: signed zero, sums that are not exact in binary, 15- and 16-digit integers, small
  // powers of ten, a subnormal, NaN and both infinities. Under each separator, WriteFloatCellText
  // must write what FloatToStr writes for each value.
  const double values[] = {0.0, -0.0, 17.0, 0.5, -94.25, 93.0 + 3 / 1e5, 56.0 - 7 / 1e5, 0.1 + 0.2, 1.0 / 3, 1e5,
                           123456789012345.0, 1234567890123456.0, 1e15, 1e-4, 1e-5, 0.00012345, -2.5e-300, 1e300,
                           5e-324, std::nan(""), HUGE_VAL, -HUGE_VAL};
  for (const char separator : {'.', ','}) {
    const platform::ScopedDecimalSeparator scoped(separator);
    for (const double value : values) {
      // The buffer that WriteFloatCellText fills; View gives its text.
      pv::TNumberText text;
      pv::WriteFloatCellText(value, text);
      EXPECT_EQ(std::string(text.View()), platform::FloatToStr(value)) << value << " with " << separator;
    }
  }
}

TEST(SheetReader, CsvQuotesAndBlanksAroundNumbers) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("quotes.csv"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Semicolons between fields, CRLF between rows, no line end after the last row. The first row
  // holds a doubled quote inside quotes, text after a closing quote, a line break inside quotes,
  // blanks around a number and a quoted number. The second holds an empty field, an empty quoted
  // field, -0, 1e5 and a number with a letter.
  file.write("\"a\"\"b\";\"plain\";\"x\"y;\"two\nlines\";  12.50 ;\"17\"\r\n;\"\";-0;1e5;7 E;\"end\"");
  file.close();
  const platform::ScopedDecimalSeparator comma(',');
  QString error;
  const auto sheet = pv::ReadFirstSheet(path, error);
  ASSERT_TRUE(sheet) << error.toStdString();
  struct Cell {
    int row, column;
    const char* text;
  };
  // "x"y joins to xy, the quoted line break stays in its cell, "  12.50 " loses its blanks and
  // prints as 12,5 under the comma, -0 prints as 0, 1e5 as 100000, and "7 E" stays as written.
  const Cell cells[] = {
      {1, 1, "a\"b"}, {1, 2, "plain"}, {1, 3, "xy"}, {1, 4, "two\nlines"}, {1, 5, "12,5"}, {1, 6, "17"},
      {2, 1, ""},      {2, 2, ""},      {2, 3, "0"},  {2, 4, "100000"},     {2, 5, "7 E"}, {2, 6, "end"},
  };
  for (const Cell& cell : cells)
    EXPECT_EQ(sheet->Cell(cell.row, cell.column), QString::fromUtf8(cell.text)) << cell.row << "," << cell.column;
}

TEST(SheetReader, CellsSetInAnyOrderReadBack) {
  pv::TSheet sheet;
  // No Settle is called here before the reads.
  sheet.Set(3, 5, QStringLiteral("e3"));
  sheet.Set(3, 2, QStringLiteral("b3"));  // before a cell of its row
  sheet.Set(1, 1, QStringLiteral("a1"));  // a row above the last one
  sheet.Set(3, 5, QStringLiteral("E3"));  // replaced
  sheet.Set(3, 4, QStringLiteral("d3"));
  sheet.Set(3, 4, QString());             // cleared
  sheet.Set(9, 1, QString());             // nothing to clear
  EXPECT_EQ(sheet.Cell(1, 1), QStringLiteral("a1"));
  EXPECT_EQ(sheet.Cell(3, 2), QStringLiteral("b3"));
  EXPECT_EQ(sheet.Cell(3, 4), QString());
  EXPECT_EQ(sheet.Cell(3, 5), QStringLiteral("E3"));
  EXPECT_EQ(sheet.Cell(2, 1), QString());
  EXPECT_EQ(sheet.Cell(9, 1), QString());
  // Row 0 is outside the 1-based range and reads empty.
  EXPECT_EQ(sheet.Cell(0, 1), QString());
}

TEST(SheetReader, DamagedOrUnknownFilesGiveAnErrorText) {
  QTemporaryDir dir;
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // A zip signature with no archive behind it, 4096 bytes that form no workbook, an empty file and
  // a .ods file. Each must fail with a non-empty error.
  const Case cases[] = {
      {"garbage.xlsx", "PK\x03\x04 not really an archive"},
      {"garbage.xls", QByteArray(4096, '\x55')},
      {"empty.xlsx", ""},
      {"table.ods", "whatever"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    QString error;
    EXPECT_FALSE(pv::ReadFirstSheet(path, error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
  }
  QString error;
  // A file that does not exist fails too.
  EXPECT_FALSE(pv::ReadFirstSheet(dir.filePath("missing.csv"), error));
  // A workbook whose first sheet has no cells reads as an empty sheet.
  const QString emptySheet = dir.filePath("no_cells.xlsx");
  // The empty workbook is written by openpyxl, so this test needs /usr/bin/python3 with that
  // module. If python fails to start or times out, waitForFinished returns false and the test
  // stops.
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), QStringLiteral("import openpyxl,sys; openpyxl.Workbook().save(sys.argv[1])"),
                emptySheet});
  ASSERT_TRUE(python.waitForFinished(60000));
  const auto sheet = pv::ReadFirstSheet(emptySheet, error);
  ASSERT_TRUE(sheet) << error.toStdString();
  EXPECT_EQ(sheet->Cell(1, 1), QString());
}

TEST(SheetPoints, RowsUpToTheFirstEmptyIdBecomeGaussKruegerPoints) {
  for (const char* name : {"points.xls", "points.xlsx", "points.csv"}) {
    QString error;
    const auto sheet = pv::ReadFirstSheet(Sheet(name), error);
    ASSERT_TRUE(sheet) << name;
    const auto read = pv::SheetPoints(*sheet, {}, error);
    ASSERT_TRUE(read) << name << ": " << error.toStdString();
    const std::vector<pv::TSheetPoint>& points = read->points;
    // The row with X 0 is skipped; the row after the empty ID is never read.
    ASSERT_EQ(points.size(), 2u) << name;
    // The row with X 0 counts in noCoordinates. No row here has a text ID.
    EXPECT_EQ(read->noCoordinates, 1) << name;
    EXPECT_EQ(read->idNotNumber, 0) << name;
    EXPECT_EQ(points[0].id, QStringLiteral("17"));
    EXPECT_EQ(points[0].name, QStringLiteral("Мост"));
    // 16500000.00 is an easting of 500000 with zone number 16 in front of it, so point 17 lies on
    // that zone's central meridian.
    EXPECT_NEAR(points[0].easting, 16500000.00, 0.005);
    EXPECT_NEAR(points[0].northing, 6208671.77, 0.005);
    EXPECT_EQ(points[1].id, QStringLiteral("18"));
    EXPECT_NEAR(points[1].easting, 16578993.93, 0.005);
    EXPECT_NEAR(points[1].northing, 6153712.38, 0.005);
  }
  QString error;
  // A sheet whose first ID is empty gives a result with no points, not an error.
  const auto empty = pv::ReadFirstSheet(Sheet("empty_id.xlsx"), error);
  ASSERT_TRUE(empty);
  const auto none = pv::SheetPoints(*empty, {}, error);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->points.empty());
}

TEST(SheetPoints, ACoordinateThatIsNoNumberNamesItsRow) {
  pv::TSheet sheet;
  sheet.Set(2, 1, QStringLiteral("1"));
  sheet.Set(2, 11, QStringLiteral("93"));
  sheet.Set(2, 10, QStringLiteral("56"));
  sheet.Set(3, 1, QStringLiteral("2"));
  sheet.Set(3, 11, QStringLiteral("93 E"));
  sheet.Set(3, 10, QStringLiteral("56"));
  QString error;
  // One coordinate that is not a number fails the whole read, and the error names its row, 3 here.
  EXPECT_FALSE(pv::SheetPoints(sheet, {}, error));
  EXPECT_TRUE(error.contains(QStringLiteral("3"))) << error.toStdString();
}

class ConverterDialogTest : public ::testing::Test {
 protected:
  map_window_test::MapWindowFixture maps_;
  // maps_ is declared before map_, so it is built when AddMap runs in map_'s initializer. Swapping
  // the two declarations would call AddMap on a fixture that is not yet built.
  pv::TMap* map_ = maps_.AddMap();
};

TEST_F(ConverterDialogTest, StartsWithTheDefaultColumnsAndListsTheHeaders) {
  pv::TfrmXlsTabConvert dialog(map_);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("XlsTabConvert"));
  // The boxes start at columns 1, 4, 11 and 10 for ID, name, X and Y. In the fixtures, column 11
  // is Lon.
  EXPECT_EQ(dialog.eID->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog.eName->text(), QStringLiteral("4"));
  EXPECT_EQ(dialog.eX->text(), QStringLiteral("11"));
  EXPECT_EQ(dialog.eY->text(), QStringLiteral("10"));
  EXPECT_FALSE(dialog.bTAB->isEnabled()) << "nothing to save before a workbook is open";
  // Opening a sheet disables bXLS and enables bTAB. Each header then appears in lbColumns as its
  // 1-based column number, a blank and its text, for example "1 ID".
  ASSERT_TRUE(dialog.OpenSheet(Sheet("points.xlsx")));
  EXPECT_FALSE(dialog.bXLS->isEnabled());
  EXPECT_TRUE(dialog.bTAB->isEnabled());
  ASSERT_EQ(dialog.lbColumns->count(), 11);
  EXPECT_EQ(dialog.lbColumns->item(0)->text(), QStringLiteral("1 ID"));
  EXPECT_EQ(dialog.lbColumns->item(10)->text(), QStringLiteral("11 Lon"));
}

TEST_F(ConverterDialogTest, AColumnBoxThatIsNoNumberIsAnErrorAndAddsNoLayer) {
  pv::TfrmXlsTabConvert dialog(map_);
  ASSERT_TRUE(dialog.OpenSheet(Sheet("points.csv")));
  // With an X box that is not a number, SaveTable must refuse, log exactly one message, add no
  // layer and write no file.
  dialog.eX->setText(QStringLiteral("x"));
  const int layers = GetAmountLays(map_->View());
  const pv_test::MessageLog messages;
  QTemporaryDir dir;
  EXPECT_FALSE(dialog.SaveTable(dir.filePath("out.tab")));
  EXPECT_EQ(messages.NewLines().size(), 1u);
  EXPECT_EQ(GetAmountLays(map_->View()), layers);
  EXPECT_FALSE(QFile::exists(dir.filePath("out.tab")));
}

// The points of an ogrinfo listing, rounded to centimetres.
std::vector<std::pair<double, double>> ListedPoints(const QString& listing) {
  std::vector<std::pair<double, double>> points;
  // Captures the two numbers of each "POINT (x y)" in the listing.
  const QRegularExpression point(QStringLiteral("POINT \\(([-0-9.]+) ([-0-9.]+)\\)"));
  for (auto it = point.globalMatch(listing); it.hasNext();) {
    const auto match = it.next();
    // Rounding to whole centimetres and dividing by 100 gives the double nearest the two-decimal
    // value, the same double as the literal in kSheetPoints, so the vectors compare exactly. For
    // example, 6208671.7712 becomes 620867177 and then 6208671.77.
    const auto cm = [](const QString& text) { return std::round(text.toDouble() * 100.0) / 100.0; };
    points.emplace_back(cm(match.captured(1)), cm(match.captured(2)));
  }
  return points;
}

// The two points of the sheets (17 and 18) in the zone, as ogrinfo lists them.
const std::vector<std::pair<double, double>> kSheetPoints = {{16500000.00, 6208671.77}, {16578993.93, 6153712.38}};

// What ogrinfo lists of every feature of the file, after checking that it
// holds the two points of the sheets.
QString ListingOfTheTwoPoints(const QString& path) {
  QProcess ogr;
  // -ro opens the file read-only; -al lists every layer with all its features.
  ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), path});
  // EXPECT instead of ASSERT, because ASSERT returns from the function and this one returns a
  // QString. After a failed wait, the checks run on whatever output was read.
  EXPECT_TRUE(ogr.waitForFinished(20000));
  const QString listing = QString::fromUtf8(ogr.readAllStandardOutput());
  EXPECT_TRUE(listing.contains(QStringLiteral("Feature Count: 2"))) << listing.toStdString();
  EXPECT_EQ(ListedPoints(listing), kSheetPoints) << listing.toStdString();
  return listing;
}

// The written table and shapefile read back with OGR.
TEST_F(ConverterDialogTest, WritesTheTableAndTheShapefileThroughTheKernel) {
  pv::TfrmXlsTabConvert dialog(map_);
  ASSERT_TRUE(dialog.OpenSheet(Sheet("points.xls")));
  QTemporaryDir dir;
  const int layers = GetAmountLays(map_->View());
  for (const char* name : {"points.tab", "points.SHP"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(dialog.SaveTable(path)) << name;
    // The layer that SaveTable writes through must be removed, so the count is unchanged after
    // each save.
    EXPECT_EQ(GetAmountLays(map_->View()), layers) << name << ": the temporary layer is gone";
    // Shapelib names the files it writes with lower-case extensions.
    const QString written = path.endsWith(QStringLiteral(".SHP")) ? path.chopped(4) + QStringLiteral(".shp") : path;
    const QString listing = ListingOfTheTwoPoints(written);
    // Point 17's ID must appear in the object_ID field, whatever field type OGR lists in the
    // brackets.
    EXPECT_TRUE(listing.contains(QRegularExpression(QStringLiteral("object_ID \\(\\w+\\) = 17"))))
        << listing.toStdString();
  }
}

// A row whose ID is text is left out of a table and of a shapefile alike,
// and the closing message counts it with the rows without coordinates.
TEST_F(ConverterDialogTest, ARowWithATextIdIsLeftOutOfBothFormatsAndCounted) {
  QTemporaryDir dir;
  const QString sheetPath = dir.filePath(QStringLiteral("text_id.csv"));
  QFile sheet(sheetPath);
  ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
  // 17 is kept. A-6 has a text ID. 18 has comma decimals, 55,5 and 94,25, and is kept. 19 has Lon
  // 0, so it has no coordinates. That makes two points written and two rows skipped, one of each
  // kind.
  sheet.write(QStringLiteral("ID;b;c;Name;e;f;g;h;i;Lat;Lon\r\n"
                             "17;;;Мост;;;;;;56;93\r\n"
                             "A-6;;;Текст;;;;;;56;94\r\n"
                             "18;;;Озеро;;;;;;55,5;94,25\r\n"
                             "19;;;Нет;;;;;;56;0\r\n")
                  .toUtf8());
  sheet.close();
  pv::TfrmXlsTabConvert dialog(map_);
  ASSERT_TRUE(dialog.OpenSheet(sheetPath));
  // The same opened dialog saves both formats in turn.
  for (const char* name : {"text_id.tab", "text_id.shp"}) {
    SCOPED_TRACE(name);
    const pv_test::MessageLog messages;
    const QString path = dir.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(dialog.SaveTable(path));
    const std::vector<std::string> lines = messages.NewLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(lines[0]).endsWith(
        QStringLiteral("Записано точек: 2, пропущено строк: 2 (ID не число: 1, без координат: 1)")))
        << lines[0];
    const QString listing = ListingOfTheTwoPoints(path);
    // The \n after 17 or 18 ends the value, so only the two kept IDs are counted, and no longer
    // number that begins with them.
    EXPECT_EQ(listing.count(QRegularExpression(QStringLiteral("object_ID \\(\\w+\\) = 1[78]\\n"))), 2)
        << listing.toStdString();
  }
}

// The dialog tells in which datum the sheet's degrees are taken.
TEST_F(ConverterDialogTest, SaysTheSheetsDegreesArePulkovo1942) {
  pv::TfrmXlsTabConvert dialog(map_);
  bool told = false;
  // Any label of the dialog may carry the datum's name.
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    told |= label->text().contains(QStringLiteral("Пулково 1942"));
  EXPECT_TRUE(told);
}

}  // namespace
