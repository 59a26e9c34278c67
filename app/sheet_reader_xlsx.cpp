// The first worksheet of an Office Open XML workbook: the workbook names its
// sheets in order, its relationships give each sheet's part, the shared
// strings hold the texts that cells refer to by number.
#include "app/sheet_reader.h"

#include "app/sheet_worksheet_rows.h"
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

// Names compared without a call: a row holds thousands of them.
bool IsNamed(const char* name, std::string_view wanted) {
  size_t i = 0;
  while (i < wanted.size() && name[i] == wanted[i]) ++i;
  return i == wanted.size() && name[i] == '\0';
}

// What a cell element holds, found in one pass over its attributes and
// children: the first of each, as a lookup by name would give.
struct TCellParts {
  const char* reference = nullptr;  // r
  const char* type = "";            // t
  pugi::xml_node value;             // <v>
  pugi::xml_node inlineText;        // <is>
};

TCellParts PartsOf(const pugi::xml_node& cell) {
  TCellParts parts;
  bool typed = false;
  for (pugi::xml_attribute attribute = cell.first_attribute(); attribute; attribute = attribute.next_attribute()) {
    if (!parts.reference && IsNamed(attribute.name(), "r")) {
      parts.reference = attribute.value();
    } else if (!typed && IsNamed(attribute.name(), "t")) {
      parts.type = attribute.value();
      typed = true;
    }
  }
  for (pugi::xml_node child = cell.first_child(); child; child = child.next_sibling()) {
    if (!parts.value && IsNamed(child.name(), "v")) {
      parts.value = child;
    } else if (!parts.inlineText && IsNamed(child.name(), "is")) {
      parts.inlineText = child;
    }
  }
  return parts;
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

}  // namespace

std::optional<TSheet> ReadXlsxSheet(const QString& path, QString& error) {
  error = QStringLiteral("Не удалось прочитать файл %1").arg(path);
  const TZipApi* zip = ZipApi();
  if (!zip) return std::nullopt;
  int zipError = 0;
  ZipArchivePtr archive(zip->open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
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
  const auto takeRow = [&](const pugi::xml_node& row) {
    // Rows and cells may leave out their references: they follow the previous one.
    const int rowNumber = row.attribute("r") ? row.attribute("r").as_int() : previousRow + 1;
    if (rowNumber <= previousRow || rowNumber > 1048576) return false;
    previousRow = rowNumber;
    int previousColumn = 0;
    for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling()) {
      if (!IsNamed(cell.name(), "c")) continue;
      const TCellParts parts = PartsOf(cell);
      int r = rowNumber, c = previousColumn + 1;
      if (parts.reference && (!ParseReference(parts.reference, r, c) || r != rowNumber)) return false;
      if (c <= previousColumn || c > 16384) return false;
      previousColumn = c;
      if (++cells > kMaxSheetCells) {
        tooMany = true;
        return false;
      }
      const std::string_view type = parts.type;
      const char* value = parts.value.text().get();
      TSheet::TText text;
      if (type == "s") {
        const auto index = platform::TryStrToInt(value);
        if (!index || *index < 0 || static_cast<size_t>(*index) >= strings.size()) return false;
        text = strings[static_cast<size_t>(*index)];
      } else if (type == "inlineStr") {
        text = sheet.KeepUtf8(ItemText(parts.inlineText));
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
  if (!ReadWorksheetRows(stream, takeRow)) {
    if (tooMany) error = QStringLiteral("Слишком много ячеек в файле %1").arg(path);
    return std::nullopt;
  }
  error.clear();
  return sheet;
}

}  // namespace pv
