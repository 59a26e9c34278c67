// Comma- or semicolon-separated text in UTF-8 or Windows-1251, with quoted
// fields ("" for a quote inside one, line breaks allowed inside).
#include "app/sheet_reader.h"

#include "platform/cp1251.h"

#include <QFile>
#include <QStringDecoder>

namespace pv {

namespace {

QString DecodeText(const QByteArray& bytes) {
  QByteArray body = bytes;
  // The UTF-8 byte-order mark is dropped. One invalid UTF-8 sequence makes the whole text be
  // decoded as Windows-1251 instead.
  if (body.startsWith("\xEF\xBB\xBF")) body.remove(0, 3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(body);
  if (!utf8.hasError()) return text;
  return platform::FromCp1251(std::string_view(body.constData(), static_cast<size_t>(body.size())));
}

// ';' when the first line has one outside quotes, otherwise ','.
QChar SeparatorOf(const QString& text) {
  bool quoted = false;
  for (QChar c : text) {
    // Quotes toggle the state, so a ';' inside a quoted field of the first line does not count.
    // The scan stops at the first line end.
    if (c == '"') quoted = !quoted;
    if (!quoted && c == ';') return ';';
    if (!quoted && (c == '\n' || c == '\r')) break;
  }
  return ',';
}

// A number cell prints the way the converted number would. The result is a
// copy of its own: the field's buffer is reused for the next field.
QString CellText(const QString& field, bool wasQuoted) {
  const QString copy(field.constData(), field.size());
  // A quoted field always stays text, so a quoted "12" is never reformatted as a number.
  if (wasQuoted || field.isEmpty()) return copy;
  const QStringView trimmed = QStringView(field).trimmed();
  char latin[64];
  // Trimmed fields of 64 characters or more stay text; the buffer holds at most 63.
  if (trimmed.isEmpty() || trimmed.size() >= static_cast<qsizetype>(sizeof latin)) return copy;
  for (qsizetype i = 0; i < trimmed.size(); ++i) {
    const char16_t c = trimmed[i].unicode();
    if (c > 0x7F) return copy;
    latin[i] = static_cast<char>(c);
  }
  const char first = latin[0];
  // Only a field starting with a digit, sign or '.' is tried as a number. For example " 3.50"
  // trims to "3.50", which is not canonical because of the trailing zero, so it goes through
  // conversion.
  if (!(first >= '0' && first <= '9') && first != '-' && first != '+' && first != '.') return copy;
  const auto number = NumberCellText(std::string_view(latin, static_cast<size_t>(trimmed.size())));
  // A field that is not a number keeps its untrimmed text.
  return number ? *number : copy;
}

}  // namespace

std::optional<TSheet> ReadCsvSheet(const QString& path, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Не удалось открыть файл %1").arg(path);
    return std::nullopt;
  }
  if (file.size() > kMaxSheetEntryBytes) {
    error = QStringLiteral("Файл слишком велик: %1").arg(path);
    return std::nullopt;
  }
  const QString text = DecodeText(file.readAll());
  const QChar separator = SeparatorOf(text);
  TSheet sheet;
  int row = 1, column = 1, cells = 0;
  QString field;
  bool quoted = false, wasQuoted = false;
  auto endField = [&] {
    // Every field counts toward the limit. Passing it stops the scan, and the whole file is
    // refused below.
    if (++cells > kMaxSheetCells) return false;
    sheet.Set(row, column, CellText(field, wasQuoted));
    field.resize(0);
    wasQuoted = false;
    ++column;
    return true;
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Inside quotes, "" stands for one quote character.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && field.isEmpty()) {
      quoted = wasQuoted = true;
    } else if (c == separator) {
      if (!endField()) break;
    } else if (c == '\r' || c == '\n') {
      // CRLF counts as one line break; a lone CR or LF also ends the row.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (!endField()) break;
      ++row;
      column = 1;
    } else {
      field += c;
    }
  }
  if (cells > kMaxSheetCells) {
    error = QStringLiteral("Слишком много ячеек в файле %1").arg(path);
    return std::nullopt;
  }
  // A last field without a final line break is still stored. Text ending in a line break adds no
  // empty row.
  if (!field.isEmpty() || wasQuoted) endField();
  return sheet;
}

}  // namespace pv
