// The first worksheet of an Office Open XML workbook: the workbook names its
// sheets in order, its relationships give each sheet's part, the shared
// strings hold the texts that cells refer to by number.
#include "app/sheet_reader.h"

#include "app/sheet_zip_entry.h"
#include "platform/number_format.h"

#include <QFile>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

namespace {

bool Parse(pugi::xml_document& document, const std::string& bytes) {
  return document.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
}

// The text of a string item: its <t>, or its runs' <t> joined.
std::string ItemText(const pugi::xml_node& item) {
  if (const pugi::xml_node t = item.child("t")) return t.text().get();
  std::string text;
  for (const pugi::xml_node run : item.children("r")) text += run.child("t").text().get();
  return text;
}

// "C12" -> column 3, row 12; false when the reference is not one.
bool ParseReference(const char* reference, int& row, int& column) {
  column = 0;
  const char* p = reference;
  while (*p >= 'A' && *p <= 'Z') {
    column = column * 26 + (*p - 'A' + 1);
    if (column > 16384) return false;
    ++p;
  }
  if (column == 0 || !*p) return false;
  row = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    row = row * 10 + (*p - '0');
    if (row > 1048576) return false;
  }
  return row > 0;
}

// The first sheet's part, from the workbook and its relationships.
std::optional<std::string> FirstSheetPart(zip_t* archive) {
  const auto workbookBytes = ReadZipEntry(archive, "xl/workbook.xml");
  const auto relationBytes = ReadZipEntry(archive, "xl/_rels/workbook.xml.rels");
  if (!workbookBytes || !relationBytes) return std::nullopt;
  pugi::xml_document workbook, relations;
  if (!Parse(workbook, *workbookBytes) || !Parse(relations, *relationBytes)) return std::nullopt;
  const pugi::xml_node sheet = workbook.child("workbook").child("sheets").child("sheet");
  const std::string id = sheet.attribute("r:id").value();
  if (id.empty()) return std::nullopt;
  for (const pugi::xml_node relation : relations.child("Relationships").children("Relationship")) {
    if (id != relation.attribute("Id").value()) continue;
    std::string target = relation.attribute("Target").value();
    if (target.empty()) return std::nullopt;
    if (target.front() == '/') return target.substr(1);
    return "xl/" + target;
  }
  return std::nullopt;
}

// The workbook's shared strings, kept in the sheet once each.
std::vector<TSheet::TText> SharedStrings(zip_t* archive, TSheet& sheet, bool& ok) {
  std::vector<TSheet::TText> strings;
  ok = true;
  const auto bytes = ReadZipEntry(archive, "xl/sharedStrings.xml");
  if (!bytes) return strings;  // a workbook without texts has none
  pugi::xml_document document;
  if (!Parse(document, *bytes)) {
    ok = false;
    return strings;
  }
  for (const pugi::xml_node item : document.child("sst").children("si")) strings.push_back(sheet.KeepUtf8(ItemText(item)));
  return strings;
}

TSheet::TText NumberText(TSheet& sheet, std::string_view value) {
  TNumberText number;
  return WriteNumberCellText(value, number) ? sheet.KeepUtf8(number.View()) : sheet.KeepUtf8(value);
}

// How much of a worksheet's text is read at a time.
constexpr size_t kWorksheetPiece = 1 << 20;

}  // namespace

std::optional<TSheet> ReadXlsxSheet(const QString& path, QString& error) {
  error = QStringLiteral("Не удалось прочитать файл %1").arg(path);
  int zipError = 0;
  ZipArchivePtr archive(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
  if (!archive) return std::nullopt;
  const auto part = FirstSheetPart(archive.get());
  if (!part) return std::nullopt;
  TSheet sheet;
  bool stringsOk = false;
  const std::vector<TSheet::TText> strings = SharedStrings(archive.get(), sheet, stringsOk);
  TZipEntryStream stream(archive.get(), *part);
  if (!stringsOk || !stream.IsOpen()) return std::nullopt;
  int cells = 0;
  int previousRow = 0;
  bool tooMany = false;
  // One row's element into the sheet; false when it is damaged.
  const auto takeRow = [&](const pugi::xml_node row) {
    // Rows and cells may leave out their references: they follow the previous one.
    const int rowNumber = row.attribute("r") ? row.attribute("r").as_int() : previousRow + 1;
    if (rowNumber <= previousRow || rowNumber > 1048576) return false;
    previousRow = rowNumber;
    int previousColumn = 0;
    for (const pugi::xml_node cell : row.children("c")) {
      int r = rowNumber, c = previousColumn + 1;
      if (cell.attribute("r") && (!ParseReference(cell.attribute("r").value(), r, c) || r != rowNumber))
        return false;
      if (c <= previousColumn || c > 16384) return false;
      previousColumn = c;
      if (++cells > kMaxSheetCells) {
        tooMany = true;
        return false;
      }
      const std::string_view type = cell.attribute("t").value();
      const char* value = cell.child("v").text().get();
      TSheet::TText text;
      if (type == "s") {
        const auto index = platform::TryStrToInt(value);
        if (!index || *index < 0 || static_cast<size_t>(*index) >= strings.size()) return false;
        text = strings[static_cast<size_t>(*index)];
      } else if (type == "inlineStr") {
        text = sheet.KeepUtf8(ItemText(cell.child("is")));
      } else if (type == "str" || type == "e") {
        text = sheet.KeepUtf8(value);
      } else if (type == "b") {
        text = sheet.KeepUtf8(std::string_view(value) == "1" ? "True" : "False");
      } else {
        text = NumberText(sheet, value);
      }
      sheet.Set(r, c, text);
    }
    return true;
  };
  // The worksheet is read a piece at a time and its rows parsed one by one:
  // neither its text nor a document of all its rows is ever held whole.
  std::string xml;
  size_t at = 0;  // what comes before is done with
  const auto more = [&] {
    xml.erase(0, at);
    at = 0;
    return stream.ReadMore(xml, kWorksheetPiece);
  };
  size_t dataStart = std::string::npos, dataTagEnd = std::string::npos;
  for (size_t searched = 0;;) {  // the text before `searched` holds no "<sheetData"
    dataStart = xml.find("<sheetData", searched);
    if (dataStart != std::string::npos && (dataTagEnd = xml.find('>', dataStart)) != std::string::npos) break;
    searched = dataStart != std::string::npos ? dataStart : xml.size() - std::min<size_t>(xml.size(), 10);
    if (!stream.ReadMore(xml, kWorksheetPiece)) break;
  }
  if (dataTagEnd == std::string::npos || xml[dataTagEnd - 1] == '/') {  // no rows: <sheetData/>
    while (stream.ReadMore(xml, kWorksheetPiece)) {
    }
    pugi::xml_document whole;  // a worksheet without cells, or one we cannot read
    if (stream.Damaged() || !Parse(whole, xml) || !whole.child("worksheet")) return std::nullopt;
    error.clear();
    return sheet;
  }
  pugi::xml_document document;
  at = dataTagEnd + 1;
  constexpr std::string_view kDataEnd = "</sheetData>";
  for (;;) {
    const size_t rowStart = xml.find("<row", at);
    // The rows end where "</sheetData>" comes before the next row.
    const std::string_view beforeRow = std::string_view(xml).substr(at, rowStart == std::string::npos ? rowStart : rowStart - at);
    if (beforeRow.find(kDataEnd) != std::string_view::npos) break;
    const size_t tagEnd = rowStart == std::string::npos ? rowStart : xml.find('>', rowStart);
    size_t rowEnd = tagEnd;
    if (tagEnd != std::string::npos) {
      rowEnd = xml[tagEnd - 1] == '/' ? tagEnd + 1 : xml.find("</row>", tagEnd);
      if (rowEnd != std::string::npos && xml[tagEnd - 1] != '/') rowEnd += 6;
    }
    if (rowEnd == std::string::npos) {  // the row or the end of the rows is still to come
      if (rowStart != std::string::npos) {
        at = rowStart;
      } else if (xml.size() - at > kDataEnd.size()) {
        at = xml.size() - kDataEnd.size();
      }
      if (!more()) return std::nullopt;
      continue;
    }
    if (!document.load_buffer_inplace(xml.data() + rowStart, rowEnd - rowStart, pugi::parse_default,
                                      pugi::encoding_utf8) ||
        !takeRow(document.child("row"))) {
      if (tooMany) error = QStringLiteral("Слишком много ячеек в файле %1").arg(path);
      return std::nullopt;
    }
    at = rowEnd;
  }
  // The rest of the part is read too, so that a damaged archive is refused.
  at = xml.size();
  while (more()) at = xml.size();
  if (stream.Damaged()) return std::nullopt;
  error.clear();
  return sheet;
}

}  // namespace pv
