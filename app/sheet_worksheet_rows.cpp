#include "app/sheet_worksheet_rows.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace pv {

namespace {

// How much of a worksheet's text is read at a time.
constexpr size_t kWorksheetPiece = 1 << 20;
constexpr std::string_view kDataEnd = "</sheetData>";
constexpr std::string_view kRowEnd = "</row>";

}  // namespace

bool ReadWorksheetRows(TZipEntryStream& stream, const std::function<bool(const pugi::xml_node&)>& takeRow) {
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
    return !stream.Damaged() &&
           whole.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8) &&
           whole.child("worksheet");
  }
  pugi::xml_document document;
  at = dataTagEnd + 1;
  size_t rowSearched = 0;  // how far into a row still being read its end was looked for
  for (;;) {
    const size_t rowStart = xml.find("<row", at);
    // The rows end where "</sheetData>" comes before the next row.
    const size_t gap = rowStart == std::string::npos ? rowStart : rowStart - at;
    if (std::string_view(xml).substr(at, gap).find(kDataEnd) != std::string_view::npos) break;
    const size_t tagEnd = rowStart == std::string::npos ? rowStart : xml.find('>', rowStart);
    size_t rowEnd = tagEnd;
    if (tagEnd != std::string::npos && xml[tagEnd - 1] == '/') {
      rowEnd = tagEnd + 1;  // <row .../>
    } else if (tagEnd != std::string::npos) {
      rowEnd = xml.find(kRowEnd, std::max(tagEnd, rowStart + rowSearched));
      if (rowEnd != std::string::npos) rowEnd += kRowEnd.size();
    }
    if (rowEnd == std::string::npos) {  // the row or the end of the rows is still to come
      if (rowStart != std::string::npos) {
        at = rowStart;
        rowSearched = xml.size() - rowStart - std::min(xml.size() - rowStart, kRowEnd.size());
      } else {
        at = std::max(at, xml.size() - std::min(xml.size(), kDataEnd.size()));
      }
      if (!more()) return false;
      continue;
    }
    rowSearched = 0;
    if (!document.load_buffer_inplace(xml.data() + rowStart, rowEnd - rowStart, pugi::parse_default,
                                      pugi::encoding_utf8) ||
        !takeRow(document.child("row")))
      return false;
    at = rowEnd;
  }
  // The rest of the part is read too, so that a damaged archive is refused.
  at = xml.size();
  while (more()) at = xml.size();
  return !stream.Damaged();
}

}  // namespace pv
