// Raster table headers read as text: the four header lines, the Type, File,
// CoordSys and Units lines, the control points and their errors, the palette
// copies preferred beside the raster, and the word splitting.
#include "kernel/layerfiles/raster_table_header.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "platform/cp1251.h"

namespace {

using polvex::GetWord;
using polvex::ReadTabHeader;
using polvex::TRasterTableContext;
using polvex::TTabInfo;

// Each line gives map coordinates, then pixel coordinates, then a quoted label. Every line but the
// last ends with a comma.
const char* const kPoints =
    "  (100,200) (0,0) Label \"Pt 1\",\n"
    "  (110,200) (10,0) Label \"Pt 2\",\n"
    "  (100,190) (0,10) Label \"Pt 3\"\n";

// The default head has a blank line before Definition Table, and reads with it succeed, so blank
// lines are passed over among the header lines.
std::string Table(const std::string& body, const std::string& head = "!table\n!version 300\n!charset WindowsCyrillic\n\nDefinition Table\n") {
  return head + body;
}

class RasterTableHeader : public ::testing::Test {
 protected:
  // Only creates an empty file, so a File line naming it is found.
  void Touch(const QString& name) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // info_ and messages_ are reset on every call, so each loop case sees only its own results.
  int Read(const std::string& text, int32_t rasterPalette = 0) {
    info_ = TTabInfo{};
    messages_.clear();
    TRasterTableContext context;
    context.tableName = tableName_;
    context.rasterPalette = rasterPalette;
    // Messages are converted from CP1251 to UTF-8 so they can be compared with the Russian texts
    // in the tests.
    context.report = [&](const std::string& m) { messages_.push_back(platform::Cp1251ToUtf8(m)); };
    return ReadTabHeader(text, info_, context);
  }
  std::string Path(const char* name) const { return dir_.filePath(name).toStdString(); }

  QTemporaryDir dir_;
  // Built from dir_, so dir_ must stay declared before it: members are initialized in declaration
  // order.
  const std::string tableName_ = dir_.filePath("scan.TAB").toStdString();
  TTabInfo info_;
  std::vector<std::string> messages_;
};

TEST_F(RasterTableHeader, ARasterTableGivesItsFileUnitsSystemAndPoints) {
  Touch("scan.jpg");
  ASSERT_EQ(Read(Table(std::string("  File \"scan.jpg\"\n  Type \"RASTER\"\n") + kPoints +
                       "  CoordSys NonEarth Units \"m\"\n  Units \"m\"\n")),
            1);
  EXPECT_EQ(info_.kind, 2);
  EXPECT_EQ(info_.version, 300);
  // The named file is resolved against the table's folder.
  EXPECT_EQ(info_.file, Path("scan.jpg"));
  EXPECT_EQ(info_.coordSys, 2);
  // The 7 comes from the Units line. The CoordSys line's own Units does not set units, as the next
  // test shows.
  EXPECT_EQ(info_.units, 7);
  ASSERT_EQ(info_.controlPoints.size(), 3u);
  EXPECT_EQ(info_.controlPoints[1].pixel.x, 10);
  EXPECT_EQ(info_.controlPoints[1].map.x, 110);
  EXPECT_EQ(info_.controlPoints[2].pixel.y, 10);
  EXPECT_EQ(info_.controlPoints[2].map.y, 190);
  EXPECT_EQ(info_.controlPoints[2].label, "Pt 3");
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RasterTableHeader, HeaderLinesAndTypeDecideWhetherItIsARaster) {
  Touch("scan.jpg");
  const std::string raster = "File \"scan.jpg\"\nType \"RASTER\"\n";
  const struct {
    const char* what;
    std::string text;
    int result;
    int kind;
  } cases[] = {
      {"first line", Table(raster, "!tablet\n!version 300\n!charset X\nDefinition Table\n"), 0, 0},
      {"fourth line", Table(raster, "!table\n!version 300\n!charset X\nDefinition Tables\n"), 0, 0},
      {"too short", "!table\n!version 300\n", 0, 0},
      {"vector table", Table("Type NATIVE Charset \"WindowsCyrillic\"\n"), 0, 1},
      {"unknown type", Table("Type LINKED\n"), 0, 0},
      {"tabs and CR split lines", "!table\r\n!version 450\r\n!charset Neutral\r\n\tDefinition Table\t\r\n" + raster, 1, 2},
  };
  // Each rejected header returns 0 without a message. The vector table still sets kind 1, and tabs
  // and CR line ends are accepted for a raster.
  for (const auto& c : cases) {
    EXPECT_EQ(Read(c.text), c.result) << c.what;
    EXPECT_EQ(info_.kind, c.kind) << c.what;
    EXPECT_TRUE(messages_.empty()) << c.what;
  }
}

TEST_F(RasterTableHeader, UnitsAndCoordinateSystemCodes) {
  const struct {
    const char* line;
    int32_t units;
    int32_t coordSys;
  } cases[] = {
      {"Units \"m\"", 7, 0},        {"Units \"cm\"", 6, 0},        {"Units \"mm\"", 5, 0},
      {"Units \"km\"", 1, 0},       {"Units \"mi\"", 14, 0},       {"CoordSys Earth Projection 1, 104", 0, 1},
      {"CoordSys NonEarth Units \"m\"", 0, 2}, {"CoordSys Layout Units \"in\"", 0, 0},
  };
  // Every read returns 1 although no File line is given. Units lines set only units, and CoordSys
  // lines set only coordSys: 1 for Earth, 2 for NonEarth and 0 for Layout.
  for (const auto& c : cases) {
    ASSERT_EQ(Read(Table(std::string(c.line) + "\n")), 1) << c.line;
    EXPECT_EQ(info_.units, c.units) << c.line;
    EXPECT_EQ(info_.coordSys, c.coordSys) << c.line;
  }
}

TEST_F(RasterTableHeader, AQuotedNameIsTakenWholeAndAMissingFileIsReported) {
  Touch("my scan.jpg");
  ASSERT_EQ(Read(Table("File \"my scan.jpg\"\nType \"RASTER\"\n")), 1);
  EXPECT_EQ(info_.file, Path("my scan.jpg"));

  // The message names the file as written in the table, not its full path.
  EXPECT_EQ(Read(Table("File \"scan.jpg\"\nType \"RASTER\"\n")), 0);
  EXPECT_EQ(messages_, std::vector<std::string>{"Файл scan.jpg не найден!"});

  // An unquoted name is not taken: the read fails but reports nothing.
  EXPECT_EQ(Read(Table("File scan.jpg\n")), 0);  // not quoted
  EXPECT_TRUE(messages_.empty());
}

TEST_F(RasterTableHeader, FileNamesWithBackslashesAndAnotherCaseAreFound) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("Scans"));
  Touch("Scans/Scan.JPG");
  // The backslash acts as a folder separator and names match in any case. The stored path keeps
  // the case found on disk.
  ASSERT_EQ(Read(Table("File \"scans\\scan.jpg\"\n")), 1);
  EXPECT_EQ(info_.file, Path("Scans/Scan.JPG"));
}

TEST_F(RasterTableHeader, EachBadControlPointLineIsReportedAndDropped) {
  const std::string table = dir_.filePath("scan.TAB").toStdString();
  const std::string text = Table(std::string(kPoints) +
                                 "(1,2) 3,4) Label \"no bracket\"\n"
                                 "(1,2) (3,4) Name \"no label word\"\n"
                                 "(1,2) (3,4) Label no quotes\n"
                                 "(1,y) (3,4) Label \"bad number\"\n"
                                 "(1.5,2.25) (3,x) Label \"bad pixel\"\n"
                                 "(7.5 , 8.25 )  ( 30 , 40 ) Label \"spaced\n");
  // The six added lines hold five bad ones, reported in their order, and the read still returns 1.
  ASSERT_EQ(Read(text), 1);
  EXPECT_EQ(messages_, (std::vector<std::string>{
                           "Не корректно заданы контрольные точки в " + table,
                           "Не найдена метка контрольной точки in " + table,
                           "Ошибка контрольной точки в " + table,
                           "Не корректно заданы контрольные точки в " + table,
                           "Не корректно заданы контрольные точки в " + table,
                       }));
  // Three points from kPoints plus the spaced one remain, since every bad line is dropped.
  ASSERT_EQ(info_.controlPoints.size(), 4u);
  const polvex::TControlPoint& spaced = info_.controlPoints[3];
  EXPECT_EQ(spaced.map.x, 7.5);
  EXPECT_EQ(spaced.map.y, 8.25);
  EXPECT_EQ(spaced.pixel.x, 30);
  EXPECT_EQ(spaced.pixel.y, 40);
  // Blanks inside and between the brackets are allowed, and a label without its closing quote is
  // still taken.
  EXPECT_EQ(spaced.label, "spaced");
}

TEST_F(RasterTableHeader, APaletteCopyBesideTheRasterIsPreferred) {
  const struct {
    std::vector<const char*> files;
    const char* named;
    int32_t rasterPalette;
    const char* taken;
  } cases[] = {
      {{"scan.jpg", "scan_pal.jpg", "scan_pal.BMP"}, "scan.jpg", 1, "scan_pal.jpg"},
      {{"scan.jpg", "scan_pal.bmp"}, "scan.jpg", 1, "scan_pal.bmp"},
      {{"scan.jpg"}, "scan.jpg", 1, "scan.jpg"},
      {{"scan.jpg", "scan_pal.jpg"}, "scan.jpg", 0, "scan.jpg"},
      {{"map_pal.bmp"}, "map_pal.bmp", 2, "map_pal.bmp"},
  };
  // With rasterPalette 1, a "_pal" copy of the named raster is taken: one with the same extension
  // before a .bmp one, the .bmp one when it is alone, and the named file when there is no copy.
  // With 0 the named file is kept, and with 2 map_pal.bmp is taken as named.
  for (const auto& c : cases) {
    QTemporaryDir folder;
    for (const char* name : c.files) {
      QFile file(folder.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    TTabInfo info;
    TRasterTableContext context;
    const std::string table = folder.filePath("t.tab").toStdString();
    context.tableName = table;
    context.rasterPalette = c.rasterPalette;
    // Any message fails the test, so the palette lookup must report nothing.
    context.report = [](const std::string&) { FAIL(); };
    // No Type line is given, yet the read returns 1.
    ASSERT_EQ(ReadTabHeader(Table("File \"" + std::string(c.named) + "\"\n"), info, context), 1) << c.taken;
    EXPECT_EQ(info.file, folder.filePath(c.taken).toStdString());
  }
}

TEST(RasterTableWords, SingleBlanksSplitAndTwoMakeAnEmptyWord) {
  const struct {
    const char* text;
    int n;
    const char* word;
  } cases[] = {
      {"File \"a b\"", 1, "File"}, {"File \"a b\"", 2, "\"a"}, {"a  b", 2, ""},
      {"a  b", 3, "b"},           {"a b", 3, ""},             {"", 1, ""},
      {"a b", 0, ""},
  };
  // Words count from 1 and split at single blanks. Quotes do not group words, two blanks leave an
  // empty word between them, and n = 0 or a word past the end gives an empty result.
  for (const auto& c : cases) EXPECT_EQ(GetWord(c.text, c.n), c.word) << c.text << " " << c.n;
}

}  // namespace
