// The first worksheet of an Office Open XML workbook: the workbook names its
// sheets in order, its relationships give each sheet's part, the shared
// strings hold the texts that cells refer to by number. Every part is read as
// a stream of its items, and what the strings and cells keep is counted
// against the sheet's limits as it is read.
#include "app/spreadsheets/sheet_reader.h"

#include "app/spreadsheets/sheet_reader_xml_items.h"
#include "app/spreadsheets/sheet_zip_entry.h"
#include "platform/number_format.h"

#include <QFile>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pv {

namespace {

// The text of a string item: its <t>, or its runs' <t> joined.
std::string ItemText(const pugi::xml_node& item) {
  if (const pugi::xml_node t = item.child("t")) return t.text().get();
  std::string text;
  for (const pugi::xml_node run : item.children("r")) text += run.child("t").text().get();
  return text;
}

// Names compared without a call: a row holds thousands of them.
// Excel's widest row; a row of more cells is damaged.
constexpr int kMaxSheetColumns = 16384;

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
    if (column > kMaxSheetColumns) return false;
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

// Reads a part's items; false when it is missing, damaged or over a limit.
bool ReadItems(zip_t* archive, const std::string& part, const TXmlItems& names, const TTakeXmlItem& take,
               TSheetRefusal& refusal) {
  TZipEntryStream stream(archive, part);
  const TXmlItemsRead read = stream.IsOpen() ? ReadXmlItems(stream, names, take) : TXmlItemsRead::kFailed;
  if (read == TXmlItemsRead::kTooLarge || stream.TooLarge()) refusal = TSheetRefusal::kTooLarge;
  return read == TXmlItemsRead::kWhole;
}

// The first sheet's part, from the workbook and its relationships.
std::optional<std::string> FirstSheetPart(zip_t* archive, TSheetRefusal& refusal) {
  std::string id;
  const auto takeSheet = [&](const pugi::xml_node& sheet) {
    if (id.empty()) id = sheet.attribute("r:id").value();
    return true;
  };
  if (!ReadItems(archive, "xl/workbook.xml", {"workbook", "sheets", "sheet"}, takeSheet, refusal) || id.empty())
    return std::nullopt;
  std::string target;
  bool found = false;
  const auto takeRelation = [&](const pugi::xml_node& relation) {
    if (!found && id == relation.attribute("Id").value()) {
      target = relation.attribute("Target").value();
      found = true;
    }
    return true;
  };
  if (!ReadItems(archive, "xl/_rels/workbook.xml.rels", {"Relationships", "Relationships", "Relationship"},
                 takeRelation, refusal) ||
      target.empty())
    return std::nullopt;
  if (target.front() == '/') return target.substr(1);
  return "xl/" + target;
}

// The workbook's shared strings, kept in the sheet once each; nothing when
// they are damaged or over the limits.
std::optional<std::vector<TSheet::TText>> SharedStrings(zip_t* archive, TSheet& sheet, TSheetRefusal& refusal) {
  constexpr const char* kPart = "xl/sharedStrings.xml";
  std::vector<TSheet::TText> strings;
  if (TZipEntryStream(archive, kPart).Missing()) return strings;  // a workbook without texts has none
  const auto takeString = [&](const pugi::xml_node& item) {
    if (strings.size() >= static_cast<size_t>(kMaxSheetCells)) {
      refusal = TSheetRefusal::kTooManyCells;
      return false;
    }
    strings.push_back(sheet.KeepUtf8(ItemText(item)));
    if (sheet.KeptBytes() > kMaxSheetTextBytes) {
      refusal = TSheetRefusal::kTooLarge;
      return false;
    }
    return true;
  };
  if (!ReadItems(archive, kPart, {"sst", "sst", "si"}, takeString, refusal)) return std::nullopt;
  return strings;
}

TSheet::TText NumberText(TSheet& sheet, std::string_view value) {
  TNumberText number;
  return WriteNumberCellText(value, number) ? sheet.KeepUtf8(number.View()) : sheet.KeepUtf8(value);
}

}  // namespace

std::optional<TSheet> ReadXlsxSheet(const QString& path, QString& error) {
  error = SheetUnreadableMessage(path);
  const TZipApi* zip = ZipApi();
  if (!zip) return std::nullopt;
  int zipError = 0;
  ZipArchivePtr archive(zip->open(QFile::encodeName(path).constData(), ZIP_RDONLY, &zipError));
  if (!archive) return std::nullopt;
  TSheetRefusal refusal = TSheetRefusal::kUnreadable;
  const auto refused = [&] {
    error = SheetRefusalMessage(refusal, path);
    return std::nullopt;
  };
  const auto part = FirstSheetPart(archive.get(), refusal);
  if (!part) return refused();
  TSheet sheet;
  const auto strings = SharedStrings(archive.get(), sheet, refusal);
  if (!strings) return refused();
  int cells = 0;
  int previousRow = 0;
  // One row's element into the sheet; false when it is damaged or over a limit.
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
      if (c <= previousColumn || c > kMaxSheetColumns) return false;
      previousColumn = c;
      if (++cells > kMaxSheetCells) {
        refusal = TSheetRefusal::kTooManyCells;
        return false;
      }
      const std::string_view type = parts.type;
      const char* value = parts.value.text().get();
      TSheet::TText text;
      if (type == "s") {
        const auto index = platform::TryStrToInt(value);
        if (!index || *index < 0 || static_cast<size_t>(*index) >= strings->size()) return false;
        text = (*strings)[static_cast<size_t>(*index)];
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
    if (sheet.KeptBytes() > kMaxSheetTextBytes) {
      refusal = TSheetRefusal::kTooLarge;
      return false;
    }
    return true;
  };
  if (!ReadItems(archive.get(), *part, {"worksheet", "sheetData", "row", "c", kMaxSheetColumns}, takeRow, refusal)) return refused();
  error.clear();
  return sheet;
}

}  // namespace pv
