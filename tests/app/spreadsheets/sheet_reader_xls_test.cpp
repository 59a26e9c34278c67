// The binary workbook reader over workbooks built record by record: every
// kind of cell record, and files damaged in their records or in their
// compound file, each read in a child process whose memory and processor
// time are capped.
#include "app/spreadsheets/sheet_reader.h"

#include "bounded_child.h"
#include "crafted_xls.h"
#include "platform/number_format.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

using namespace pv::test;

// kMiB is 1 << 20, 1,048,576 bytes, so 128 * kMiB passes RunBounded a memory cap of 128 MiB in
// bytes.
constexpr size_t kMiB = 1 << 20;
// Record types of the binary workbook format, each given to BiffRecord as the type of the record
// it builds.
constexpr uint16_t kSst = 0x00FC, kContinue = 0x003C, kLabelSst = 0x00FD, kLabel = 0x0204, kNumber = 0x0203,
                   kRk = 0x027E, kMulRk = 0x00BD, kBoolErr = 0x0205, kFormula = 0x0006, kString = 0x0207,
                   kFilePass = 0x002F, kBof = 0x0809, kEof = 0x000A;

// Returns the path of the written file, or an empty path when the file cannot be opened; the read
// that follows then fails on that path.
QString Write(const QTemporaryDir& dir, const char* name, const std::string& bytes) {
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  return path;
}

// One little-endian Le16 per UTF-16 unit, the form the string records use when their option byte
// is 1.
std::string Utf16(std::u16string_view text) {
  std::string bytes;
  for (const char16_t c : text) bytes += Le16(c);
  return bytes;
}

// Shared strings: "Мост" in two-byte characters, then "abcdef" whose last
// three characters a CONTINUE carries on in two-byte characters.
std::string SharedStrings() {
  // A string is a two-byte character count, an option byte and then the characters. The count is
  // of characters, not bytes, so the 4 here covers 8 bytes of two-byte text.
  const std::string first = Le16(4) + '\x01' + Utf16(u"Мост");
  const std::string second = Le16(6) + '\x00' + "abc";
  // The two Le32 fields are the SST's counts. The CONTINUE body begins with its own option byte,
  // so the second string changes width in mid-word and must still read as "abcdef".
  return BiffRecord(kSst, Le32(2) + Le32(2) + first + second) + BiffRecord(kContinue, '\x01' + Utf16(u"def"));
}

// An RK cell carries its number in 32 bits. As the expectations of the cell test show, 17 << 2 | 2
// (70) reads as the integer 17, and 125 << 2 | 3 (503) reads as 125 divided by 100, which is 1.25.
std::string Rk(uint16_t row, uint16_t column, uint32_t rk) { return BiffRecord(kRk, CellHead(row, column) + Le32(rk)); }

// The cell head, the eight result bytes, then three zero fields, so the record carries no formula
// of its own.
std::string Formula(uint16_t row, uint16_t column, const std::string& result) {
  return BiffRecord(kFormula, CellHead(row, column) + result + Le16(0) + Le32(0) + Le16(0));
}

std::string EveryCellKind() {
  // A nested block between its own BOF and EOF. Its LABELSST at record row 9 would be Cell(10, 1)
  // if it were read, and the test expects that cell empty.
  const std::string chart = BiffRecord(kBof, Le16(0x0600) + Le16(0x0020) + std::string(12, '\0')) +
                            BiffRecord(kLabelSst, CellHead(9, 0) + Le32(0)) + BiffRecord(kEof, {});
  // Record rows and columns count from 0 and Cell counts from 1, so CellHead(0, 1) reads back as
  // Cell(1, 2). The MULRK gives record row 2 three RKs from first column 0 to last column 2, read
  // as Cell(3, 1..3) = 1, 2, 3. Each BOOLERR is a value byte and then an error flag: 1,0 reads
  // True and 7,1 reads #DIV/0!. The first FORMULA's result bytes make it take the text of the
  // STRING record after it, "итог".
  return BiffRecord(kLabelSst, CellHead(0, 0) + Le32(0)) + BiffRecord(kLabelSst, CellHead(0, 1) + Le32(1)) +
         BiffRecord(kNumber, CellHead(1, 0) + LeDouble(94.25)) + Rk(1, 1, 17 << 2 | 2) + Rk(1, 2, 125 << 2 | 3) +
         BiffRecord(kMulRk, Le16(2) + Le16(0) + Le16(0) + Le32(1 << 2 | 2) + Le16(0) + Le32(2 << 2 | 2) + Le16(0) +
                                Le32(3 << 2 | 2) + Le16(2)) +
         BiffRecord(kBoolErr, CellHead(3, 0) + '\x01' + '\x00') + BiffRecord(kBoolErr, CellHead(3, 1) + '\x07' + '\x01') +
         Formula(4, 0, std::string("\x00\x00\x00\x00\x00\x00\xFF\xFF", 8)) +
         BiffRecord(kString, Le16(4) + '\x01' + Utf16(u"итог")) + Formula(4, 1, LeDouble(2.5)) +
         BiffRecord(kLabel, CellHead(5, 0) + Le16(5) + '\x00' + "label") + chart;
}

TEST(XlsReader, EveryKindOfCellRecordReadsAsItsValue) {
  QTemporaryDir dir;
  const QString path = Write(dir, "cells.xls", CompoundFile(BiffWorkbook(SharedStrings(), EveryCellKind())));
  // Under the comma, 94.25 prints as 94,25 and the RK value 1.25 as 1,25.
  const platform::ScopedDecimalSeparator comma(',');
  QString error;
  const auto sheet = pv::ReadFirstSheet(path, error);
  ASSERT_TRUE(sheet) << error.toStdString();
  const struct {
    int row, column;
    const char16_t* text;
  } cells[] = {
      {1, 1, u"Мост"}, {1, 2, u"abcdef"}, {2, 1, u"94,25"}, {2, 2, u"17"},    {2, 3, u"1,25"},  {3, 1, u"1"},
      {3, 2, u"2"},    {3, 3, u"3"},      {4, 1, u"True"},  {4, 2, u"#DIV/0!"}, {5, 1, u"итог"}, {5, 2, u"2,5"},
      {6, 1, u"label"}, {10, 1, u""},  // a chart's records within the sheet are no cells of it
  };
  for (const auto& cell : cells)
    EXPECT_EQ(sheet->Cell(cell.row, cell.column), QString::fromUtf16(cell.text)) << cell.row << "," << cell.column;
}

// A sheet that says it spans every row and column costs nothing for the
// cells it does not have.
TEST(XlsReader, ADeclaredSheetSizeCostsNoMemory) {
  QTemporaryDir dir;
  // The two extra arguments declare 65536 rows and 256 columns, 16,777,216 cells. Even eight bytes
  // per declared cell would fill the whole 128 MiB cap, so only the cells that are stored may cost
  // memory.
  const QString path = Write(dir, "wide.xls", CompoundFile(BiffWorkbook(SharedStrings(), EveryCellKind(), 65536, 256)));
  // Runs the read in a child with memory and time caps and reports whether it finished and what
  // string it returned. On failure the child returns the error text, so a refused read shows up in
  // the comparison.
  const auto outcome = RunBounded(128 * kMiB, 20, [&] {
    QString error;
    const auto sheet = pv::ReadFirstSheet(path, error);
    return sheet ? sheet->Cell(1, 1).toStdString() : error.toStdString();
  });
  EXPECT_TRUE(outcome.finished) << "out of memory or time";
  EXPECT_EQ(outcome.said, "Мост");
}

// A workbook may store a row's cells right to left, and a cell more than once
// (the last record holds): the sheet reads as if stored left to right.
TEST(XlsReader, CellsStoredInAnyOrderReadInPlace) {
  QTemporaryDir dir;
  // Row 0 gets columns 5, 2, 9 and 0, then column 2 again with 33; row 1 comes right to left.
  // Cell(1, 3) must read 33 because the later record holds, and Cell(1, 2) must be empty because
  // record column 1 is never given.
  const std::string cells = Rk(0, 5, 6 << 2 | 2) + Rk(0, 2, 3 << 2 | 2) + Rk(0, 9, 10 << 2 | 2) +
                            Rk(0, 0, 1 << 2 | 2) + Rk(0, 2, 33 << 2 | 2) + Rk(1, 1, 2 << 2 | 2) +
                            Rk(1, 0, 1 << 2 | 2);
  const QString path = Write(dir, "right_to_left.xls", CompoundFile(BiffWorkbook(SharedStrings(), cells)));
  QString error;
  const auto sheet = pv::ReadFirstSheet(path, error);
  ASSERT_TRUE(sheet) << error.toStdString();
  const struct {
    int row, column;
    const char* text;
  } expected[] = {{1, 1, "1"}, {1, 2, ""}, {1, 3, "33"}, {1, 6, "6"}, {1, 10, "10"}, {2, 1, "1"}, {2, 2, "2"}};
  for (const auto& cell : expected)
    EXPECT_EQ(sheet->Cell(cell.row, cell.column).toStdString(), cell.text) << cell.row << "," << cell.column;
}

// Rows given right to left cost the time of sorting them once, not of a
// search and a move for every cell.
TEST(XlsReader, RowsGivenRightToLeftAreReadInNearLinearTime) {
  // Sets 8 rows of 65535 cells from the last column down, 524,280 Sets in all. Putting each one at
  // the front of a sorted row would move about 65535 * 65535 / 2 entries, some two billion per
  // row. The test passes only if the Sets and one Settle finish within the cap of 5.
  const auto outcome = RunBounded(512 * kMiB, 5, [] {
    constexpr int kRows = 8, kColumns = 65535;
    pv::TSheet sheet;
    // Keep turns each text into a TText that the Sets take. The default TText given after the loop
    // clears its cell.
    const pv::TSheet::TText one = sheet.Keep(u"1"), two = sheet.Keep(u"2");
    for (int row = 1; row <= kRows; ++row)
      for (int column = kColumns; column >= 1; --column) sheet.Set(row, column, column % 2 ? one : two);
    sheet.Set(kRows, 7, pv::TSheet::TText());  // cleared after it was given
    // Settle runs after the last Set and before any Cell.
    sheet.Settle();
    // Expected "121|": column 1 is odd and gives 1, column 2 gives 2, column 65535 is odd and
    // gives 1, and cell (8, 7), cleared after it was set, gives the empty text after the bar.
    return (sheet.Cell(1, 1) + sheet.Cell(1, 2) + sheet.Cell(kRows, kColumns) + "|" + sheet.Cell(kRows, 7))
        .toStdString();
  });
  EXPECT_TRUE(outcome.finished) << "out of memory or time";
  EXPECT_EQ(outcome.said, "121|");
}

TEST(XlsReader, DamagedWorkbooksAreRefused) {
  QTemporaryDir dir;
  const std::string strings = SharedStrings();
  const std::string cells = EveryCellKind();
  const std::string good = CompoundFile(BiffWorkbook(strings, cells));
  // Rebuilds the good workbook with the stream's entry pointing at another start sector and
  // claiming another size.
  const auto withStream = [](uint32_t start, uint32_t size) {
    std::string bytes = CompoundFile(BiffWorkbook(SharedStrings(), EveryCellKind()));
    PutLe32(bytes, kStreamStartOffset, start);
    PutLe32(bytes, kStreamSizeOffset, size);
    return bytes;
  };
  std::string loop = good;
  // FAT entries are four bytes each, indexed by sector. This points the entry of the sector after
  // the stream's first one back at the first, so the chain never reaches its end.
  PutLe32(loop, kFatOffset + 4 * (kFirstStreamSector + 1), kFirstStreamSector);  // the chain goes back
  const std::string stream = BiffWorkbook(strings, cells);
  // The SST cases claim more characters, or runs and extra bytes, than their record holds. The
  // cell cases reach past their data: LABELSST index 2 where only strings 0 and 1 exist, and a
  // MULRK spanning columns 0 to 7 with a single RK. The stream cases cut the stream (3 bytes leave
  // part of the closing EOF, whose header is 4 bytes with no body; 4 bytes remove it), encrypt it,
  // misplace or loop it in the compound file, or give it without one.
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"sst_string_longer_than_its_record.xls",
       CompoundFile(BiffWorkbook(BiffRecord(kSst, Le32(1) + Le32(1) + Le16(0xFFFF) + '\x00' + "abc"), cells))},
      {"sst_string_cut_in_a_character.xls",
       CompoundFile(BiffWorkbook(BiffRecord(kSst, Le32(1) + Le32(1) + Le16(2) + '\x01' + "a"), cells))},
      {"sst_runs_past_the_record.xls",
       CompoundFile(BiffWorkbook(BiffRecord(kSst, Le32(1) + Le32(1) + Le16(1) + '\x0C' + Le16(0xFFFF) +
                                                     Le32(0xFFFFFFF0) + "a"),
                                 cells))},
      {"label_longer_than_its_record.xls",
       CompoundFile(BiffWorkbook(strings, BiffRecord(kLabel, CellHead(0, 0) + Le16(0xFFFF) + '\x01' + "abcd")))},
      {"label_sst_past_the_strings.xls",
       CompoundFile(BiffWorkbook(strings, BiffRecord(kLabelSst, CellHead(0, 0) + Le32(2))))},
      {"mulrk_of_the_wrong_width.xls",
       CompoundFile(BiffWorkbook(strings, BiffRecord(kMulRk, Le16(0) + Le16(0) + Le16(0) + Le32(2) + Le16(7))))},
      {"record_past_the_stream_end.xls", CompoundFile(stream.substr(0, stream.size() - 3))},
      {"no_end_of_the_sheet.xls", CompoundFile(stream.substr(0, stream.size() - 4))},
      {"encrypted.xls", CompoundFile(BiffWorkbook(BiffRecord(kFilePass, Le16(0) + Le32(0)) + strings, cells))},
      {"stream_larger_than_the_file.xls", withStream(kFirstStreamSector, 0x7FFFFFFF)},
      {"stream_past_the_file_end.xls", withStream(1000, 8192)},
      {"stream_chain_loops.xls", loop},
      {"no_compound_file.xls", stream},
  };
  for (const auto& c : cases) {
    const QString path = Write(dir, c.name, c.bytes);
    // Each case runs in its own bounded child, so a crash, a runaway allocation or an endless loop
    // shows as an unfinished outcome instead of ending the run. A successful read returns "read",
    // which never equals the refusal text.
    const auto outcome = RunBounded(256 * kMiB, 20, [&] {
      QString error;
      return pv::ReadFirstSheet(path, error) ? std::string("read") : error.toStdString();
    });
    EXPECT_TRUE(outcome.finished) << c.name << ": crashed, or out of memory or time";
    // Every kind of damage must give the same text, the one SheetUnreadableMessage makes for that
    // path.
    EXPECT_EQ(outcome.said, pv::SheetUnreadableMessage(path).toStdString()) << c.name;
  }
  // The same workbook undamaged reads.
  QString error;
  // The undamaged build reads, which shows that each refusal comes from the damage and not from
  // the builders.
  EXPECT_TRUE(pv::ReadFirstSheet(Write(dir, "good.xls", good), error)) << error.toStdString();
}

}  // namespace
