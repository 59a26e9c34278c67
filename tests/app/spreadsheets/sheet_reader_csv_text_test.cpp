// Comma-separated files larger than the piece the reader decodes at a time
// (64 KiB): a character whose bytes a piece's end cuts, a byte-order mark
// inside the text, a Windows-1251 file that strays from UTF-8 only after its
// first piece, and a file that ends inside a UTF-8 sequence.
#include "app/spreadsheets/sheet_reader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

constexpr qsizetype kPiece = 64 << 10;

// A file of one row: a first cell of `padding` letters 'x' and `tail` bytes,
// then the cell "end".
struct TextCase {
  const char* what;
  bool byteOrderMark;  // the file starts with one
  qsizetype padding;
  QByteArray tail;
  QString firstCellTail;  // what the first cell shows after its letters
};

TEST(SheetReaderCsvText, CharactersAcrossPiecesReadAsTheWholeFileDecodes) {
  const QByteArray bom("\xEF\xBB\xBF");
  const TextCase cases[] = {
      {"two-byte letter cut after its first byte", false, kPiece - 1, "\xD0\x96", QString::fromUtf8("Ж")},
      {"three-byte sign cut after its first byte", false, kPiece - 1, "\xE2\x82\xAC", QString::fromUtf8("€")},
      {"three-byte sign cut after two bytes", false, kPiece - 2, "\xE2\x82\xAC", QString::fromUtf8("€")},
      {"four-byte sign cut after three bytes", false, kPiece - 3, "\xF0\x9F\x98\x80", QString::fromUtf8("😀")},
      {"mark at the second piece's start stays a character", true, kPiece - 3, bom, QString(QChar(0xFEFF))},
      {"Windows-1251 letter after the first piece", false, kPiece + 100, "\xC6", QString::fromUtf8("Ж")},
      {"UTF-8 letter and a Windows-1251 one after it", false, kPiece + 100, "\xD0\x96\xC6",
       QString::fromUtf8("Р–Ж")},
      {"file ending inside a sequence", false, 3, "\xD0", QString::fromUtf8("Р")},
  };
  QTemporaryDir dir;
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray bytes = c.byteOrderMark ? bom : QByteArray();
    bytes += QByteArray(c.padding, 'x') + c.tail;
    if (c.tail != "\xD0") bytes += ";end";
    const QString path = dir.filePath(QStringLiteral("text.csv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    QString error;
    const auto sheet = pv::ReadCsvSheet(path, error);
    ASSERT_TRUE(sheet) << error.toStdString();
    const QString first = sheet->Cell(1, 1);
    EXPECT_EQ(first.size(), c.padding + c.firstCellTail.size());
    EXPECT_EQ(first.left(c.padding), QString(c.padding, u'x'));
    EXPECT_EQ(first.mid(c.padding), c.firstCellTail);
    EXPECT_EQ(sheet->Cell(1, 2), c.tail == "\xD0" ? QString() : QStringLiteral("end"));
  }
}

}  // namespace
