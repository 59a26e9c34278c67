// Comma- or semicolon-separated text in UTF-8 or Windows-1251, with quoted
// fields ("" for a quote inside one, line breaks allowed inside).
#include "app/spreadsheets/sheet_reader.h"

#include "platform/cp1251.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace pv {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Where the last whole UTF-8 sequence of `bytes` ends: before a lead byte
// whose sequence they cut short, otherwise at their end.
qsizetype WholeSequencesEnd(QByteArrayView bytes) {
  for (qsizetype back = 1; back <= 4 && back <= bytes.size(); ++back) {
    const auto byte = static_cast<unsigned char>(bytes[bytes.size() - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
    const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? bytes.size() - back : bytes.size();
  }
  return bytes.size();
}

// The whole file as Windows-1251, after any byte-order mark.
QString ReadCp1251(QFile& file, long long& lineFeeds) {
  file.seek(0);
  const QByteArray bytes = file.readAll();
  QByteArrayView body(bytes);
  if (body.startsWith(kByteOrderMark)) body = body.sliced(3);
  lineFeeds = std::count(body.begin(), body.end(), '\n');
  return platform::FromCp1251(std::string_view(body.data(), static_cast<size_t>(body.size())));
}

// The file's text: UTF-8 after any byte-order mark, or Windows-1251 when it
// is not UTF-8; `lineFeeds` counts its line feeds. UTF-8 is decoded a piece
// at a time straight into the text, with no copy of the whole file beside it:
// in a fresh process every page first touched costs far more than decoding it.
QString ReadText(QFile& file, long long& lineFeeds) {
  constexpr qsizetype kPieceBytes = 64 << 10;
  QByteArray piece(kPieceBytes, Qt::Uninitialized);
  QString text(file.size() + 1, Qt::Uninitialized);
  // A byte-order mark opening the first piece is dropped; in later pieces one is a character.
  QStringDecoder head(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QStringDecoder rest(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  qsizetype carried = 0, written = 0;
  lineFeeds = 0;
  for (bool first = true, atEnd = false; !atEnd; first = false) {
    qsizetype filled = carried;
    while (filled < piece.size()) {
      const qint64 got = file.read(piece.data() + filled, piece.size() - filled);
      if (got <= 0) {
        atEnd = true;
        break;
      }
      filled += got;
    }
    lineFeeds += std::count(piece.cbegin() + carried, piece.cbegin() + filled, '\n');
    const QByteArrayView bytes(piece.constData(), filled);
    const qsizetype whole = atEnd ? filled : WholeSequencesEnd(bytes);
    QByteArrayView decoded = bytes.first(whole);
    if (first && decoded.startsWith(kByteOrderMark)) decoded = decoded.sliced(3);
    QStringDecoder& decoder = first ? head : rest;
    const qsizetype room = written + decoder.requiredSpace(decoded.size());
    if (text.size() < room) text.resize(std::max(room, 2 * text.size()));
    written = decoder.appendToBuffer(text.data() + written, decoded) - text.constData();
    if (decoder.hasError()) return ReadCp1251(file, lineFeeds);
    carried = filled - whole;
    std::memmove(piece.data(), piece.constData() + whole, static_cast<size_t>(carried));
  }
  text.resize(written);
  return text;
}

// ';' when the first line has one outside quotes, otherwise ','.
char16_t SeparatorOf(QStringView text) {
  bool quoted = false;
  for (QChar c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ';') return u';';
    if (!quoted && (c == '\n' || c == '\r')) break;
  }
  return u',';
}

bool MayBeNumber(char16_t first) {
  return (first >= u'0' && first <= u'9') || first == u'-' || first == u'+' || first == u'.' || QChar::isSpace(first);
}

// A number cell prints the way the converted number would; other fields are
// kept as they are. A field of the file's own text is shown from it.
void PutCell(TSheet& sheet, int row, int column, QStringView field, bool inFileText, bool wasQuoted) {
  if (field.isEmpty()) return;
  if (!wasQuoted && MayBeNumber(field.front().unicode())) {
    const QStringView trimmed = field.trimmed();
    char latin[64];
    bool ascii = !trimmed.isEmpty() && trimmed.size() < static_cast<qsizetype>(sizeof latin);
    for (qsizetype i = 0; ascii && i < trimmed.size(); ++i) {
      const char16_t c = trimmed[i].unicode();
      ascii = c <= 0x7F;
      latin[i] = static_cast<char>(c);
    }
    const std::string_view number(latin, ascii ? static_cast<size_t>(trimmed.size()) : 0);
    TNumberText written;
    if (ascii && MayBeNumber(static_cast<char16_t>(latin[0])) && WriteNumberCellText(number, written)) {
      const bool unchanged = inFileText && written.View() == number;
      sheet.Set(row, column, unchanged ? TSheet::Part(trimmed) : sheet.KeepUtf8(written.View()));
      return;
    }
  }
  sheet.Set(row, column, inFileText ? TSheet::Part(field) : sheet.Keep(field));
}

// A quoted field that ends at its closing quote and holds no quote: its text
// between the quotes; nothing for any other field.
std::optional<QStringView> PlainQuotedField(const char16_t* at, const char16_t* end, char16_t separator) {
  const char16_t* close = at + 1;
  while (close < end && *close != u'"') ++close;
  if (close == end) return std::nullopt;
  const char16_t* const after = close + 1;
  if (after < end && *after != separator && *after != u'\r' && *after != u'\n') return std::nullopt;
  return QStringView(at + 1, close - at - 1);
}

// From a field's opening quote to the field's end: "" is a quote, anything
// after the closing quote belongs to the field too. `at` ends on the
// separator or line break that ends the field, or at the end.
void ReadQuotedField(const char16_t*& at, const char16_t* end, char16_t separator, std::u16string& field) {
  field.clear();
  bool quoted = true;
  for (++at; at < end; ++at) {
    const char16_t c = *at;
    if (quoted) {
      if (c == u'"' && at + 1 < end && at[1] == u'"') {
        field += u'"';
        ++at;
      } else if (c == u'"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == u'"' && field.empty()) {
      quoted = true;
    } else if (c == separator || c == u'\r' || c == u'\n') {
      return;
    } else {
      field += c;
    }
  }
}

}  // namespace

std::optional<TSheet> ReadCsvSheet(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Не удалось открыть файл %1").arg(path);
    return std::nullopt;
  }
  if (file.size() > kMaxSheetEntryBytes) {
    error = SheetTooLargeMessage(path);
    return std::nullopt;
  }
  TSheet sheet;
  long long lineFeeds = 0;
  const QStringView text = sheet.Adopt(ReadText(file, lineFeeds));
  // A row a line at most, as many as the cells allow.
  sheet.ReserveRows(static_cast<size_t>(std::min<long long>(lineFeeds + 1, kMaxSheetCells)));
  const char16_t separator = SeparatorOf(text);
  int row = 1, column = 1, cells = 0;
  std::u16string quotedField;
  const char16_t* at = text.utf16();
  const char16_t* const end = at + text.size();
  // At the start of a field; a line break at the very end starts none.
  while (at < end) {
    QStringView field;
    bool wasQuoted = false, inFileText = true;
    if (*at == u'"') {
      wasQuoted = true;
      if (const auto plain = PlainQuotedField(at, end, separator)) {
        field = *plain;
        at = plain->utf16() + plain->size() + 1;
      } else {
        ReadQuotedField(at, end, separator, quotedField);
        field = quotedField;
        inFileText = false;
      }
    } else {
      const char16_t* const start = at;
      while (at < end && *at != separator && *at != u'\r' && *at != u'\n') ++at;
      field = QStringView(start, at - start);
    }
    if (++cells > kMaxSheetCells) {
      error = SheetTooManyCellsMessage(path);
      return std::nullopt;
    }
    PutCell(sheet, row, column, field, inFileText, wasQuoted);
    ++column;
    if (at == end) break;
    if (*at == separator) {
      ++at;
      continue;
    }
    if (*at == u'\r' && at + 1 < end && at[1] == u'\n') ++at;
    ++at;
    ++row;
    column = 1;
  }
  return sheet;
}

}  // namespace pv
