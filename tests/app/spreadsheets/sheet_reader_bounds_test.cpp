// Workbooks whose parts unpack to far more than the file: each read in a
// child process whose memory and processor time are capped, and either read
// whole or refused with the reader's message.
#include "app/spreadsheets/sheet_reader.h"
#include "app/spreadsheets/zip_library.h"

#include "bounded_child.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <string>

#include <sys/resource.h>

namespace {

using pv::test::RunBounded;

constexpr size_t kMiB = 1 << 20;

// An xlsx of one row: A1 and B1 show the first ("first") and the last
// ("last") of `count` shared strings, the others of `chars` characters; with
// one more string of `bigString` characters, an inline text of `bigCell`
// characters in C1 and `emptyCells` empty cells after it when they are not 0.
// The parts are deflated.
struct TXlsxShape {
  int count;
  int chars;
  int bigString = 0;
  int bigCell = 0;
  int emptyCells = 0;
};

QString MakeXlsx(const QTemporaryDir& dir, const char* name, const TXlsxShape& shape) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, zipfile
path, count, chars, big_string, big_cell, empty_cells = sys.argv[1], *map(int, sys.argv[2:])
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED, compresslevel=1) as z:
    z.writestr("xl/workbook.xml", '<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
               '<sheets><sheet name="s" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr("xl/_rels/workbook.xml.rels",
               '<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')
    big = '<c r="C1" t="inlineStr"><is><t>%s</t></is></c>' % ("y" * big_cell) if big_cell else ""
    big += "<c/>" * empty_cells
    z.writestr("xl/worksheets/sheet1.xml", '<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>'
               '<c r="B1" t="s"><v>%d</v></c>%s</row></sheetData></worksheet>' % (count - 1, big))
    with z.open("xl/sharedStrings.xml", "w", force_zip64=True) as f:
        f.write(b"<sst><si><t>first</t></si>")
        if big_string:
            f.write(b"<si><t>" + b"z" * big_string + b"</t></si>")
        item = b"<si><t>" + b"x" * chars + b"</t></si>"
        left = count - 2 - (1 if big_string else 0)
        while left > 0:
            f.write(item * min(left, 1000))
            left -= 1000
        f.write(b"<si><t>last</t></si></sst>")
)"),
                                                    path, QString::number(shape.count), QString::number(shape.chars),
                                                    QString::number(shape.bigString), QString::number(shape.bigCell),
                                                    QString::number(shape.emptyCells)});
  python.waitForFinished(120000);
  return python.exitCode() == 0 ? path : QString();
}

// "A1|B1" of the file's sheet, or the reader's error.
std::string ReadOutcome(const QString& path) {
  QString error;
  const auto sheet = pv::ReadFirstSheet(path, error);
  if (!sheet) return error.toStdString();
  return (sheet->Cell(1, 1) + u'|' + sheet->Cell(1, 2)).toStdString();
}

TEST(SheetReaderBounds, XlsxSharedStringsThatUnpackFarAreReadInBoundedMemory) {
  // 100 MB of short strings (4.9 million) in a file of about 100 kB.
  QTemporaryDir dir;
  const QString path = MakeXlsx(dir, "strings.xlsx", {4'900'000, 5});
  ASSERT_FALSE(path.isEmpty());
  ASSERT_TRUE(pv::ZipApi());  // loaded before the fork
  const auto outcome = RunBounded(768 * kMiB, 60, [&] { return ReadOutcome(path); });
  EXPECT_TRUE(outcome.finished) << "out of memory or time";
  EXPECT_EQ(outcome.said, "first|last");
}

TEST(SheetReaderBounds, XlsxPartsOverTheLimitsAreRefused) {
  QTemporaryDir dir;
  ASSERT_TRUE(pv::ZipApi());
  const struct {
    const char* name;
    TXlsxShape shape;
    bool tooManyCells;  // refused for its count rather than its size
  } cases[] = {
      {"more_strings_than_cells.xlsx", {pv::kMaxSheetCells + 1, 0}, true},
      {"strings_of_500_mb.xlsx", {2'500'000, 200}, false},
      {"one_string_of_20_mb.xlsx", {3, 1, 20'000'000}, false},
      {"one_row_of_20_mb.xlsx", {2, 1, 0, 20'000'000}, false},
  };
  for (const auto& c : cases) {
    const QString path = MakeXlsx(dir, c.name, c.shape);
    ASSERT_FALSE(path.isEmpty()) << c.name;
    const auto outcome = RunBounded(1024 * kMiB, 60, [&] { return ReadOutcome(path); });
    EXPECT_TRUE(outcome.finished) << c.name << ": out of memory or time";
    const QString expected = c.tooManyCells ? pv::SheetTooManyCellsMessage(path) : pv::SheetTooLargeMessage(path);
    EXPECT_EQ(outcome.said, expected.toStdString()) << c.name;
    QFile::remove(path);
  }
}

// The most memory the process has held so far, in MiB.
long PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

// A row of more cells than a sheet has columns is refused before a document
// of its cells is made: 4 million empty cells unpack to 16 MB of text and
// would take a quarter of a gigabyte as a document. (Under a tight cap such a
// document fails to be made and the file is refused all the same, so the
// child reports what it took instead.)
TEST(SheetReaderBounds, XlsxRowWiderThanASheetIsRefusedBeforeItIsParsed) {
  QTemporaryDir dir;
  ASSERT_TRUE(pv::ZipApi());
  const QString path = MakeXlsx(dir, "one_row_of_4_million_cells.xlsx", {2, 1, 0, 0, 4'000'000});
  ASSERT_FALSE(path.isEmpty());
  const auto outcome = RunBounded(1024 * kMiB, 20, [&] {
    const long before = PeakMiB();
    const std::string said = ReadOutcome(path);
    const long took = PeakMiB() - before;
    return took > 64 ? said + " (took " + std::to_string(took) + " MiB)" : said;
  });
  EXPECT_TRUE(outcome.finished) << "out of memory or time";
  EXPECT_EQ(outcome.said, pv::SheetUnreadableMessage(path).toStdString());
}

}  // namespace
