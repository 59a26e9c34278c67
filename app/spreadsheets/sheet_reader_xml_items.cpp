#include "app/spreadsheets/sheet_reader_xml_items.h"

#include <algorithm>
#include <string>

namespace pv {

namespace {

// How much of a part's text is read at a time.
constexpr size_t kPiece = 1 << 20;
constexpr size_t kNone = std::string::npos;

bool EndsName(char c) { return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the tag "<name" starts, from `from` on: the first whose name ends
// there (not "<rows" for "<row"), or one at the very end whose name may still
// go on. kNone when there is none.
size_t FindTag(const std::string& xml, const std::string& open, size_t from) {
  for (size_t at = xml.find(open, from); at != kNone; at = xml.find(open, at + 1)) {
    const size_t after = at + open.size();
    if (after == xml.size() || EndsName(xml[after])) return at;
  }
  return kNone;
}

// Whether the text from `from` to `to` holds more than `limit` tags "<name".
bool HasMoreTags(const std::string& xml, const std::string& open, size_t from, size_t to, size_t limit) {
  size_t count = 0;
  for (size_t at = FindTag(xml, open, from); at != kNone && at < to; at = FindTag(xml, open, at + 1))
    if (++count > limit) return true;
  return false;
}

// The whole part as one document whose root is `root`.
bool IsWholePart(const std::string& xml, std::string_view root) {
  pugi::xml_document document;
  return document.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8) &&
         document.child(std::string(root).c_str());
}

}  // namespace

TXmlItemsRead ReadXmlItems(TZipEntryStream& stream, const TXmlItems& names, const TTakeXmlItem& take) {
  const std::string containerOpen = "<" + std::string(names.container);
  const std::string containerClose = "</" + std::string(names.container) + ">";
  const std::string itemOpen = "<" + std::string(names.item);
  const std::string itemClose = "</" + std::string(names.item) + ">";
  const std::string childOpen = "<" + std::string(names.child);
  std::string xml;
  size_t at = 0;  // what comes before is done with
  bool tooLarge = false;
  // Drops what is done with and reads the next piece; false at the end, when
  // the part is damaged, or when what is still held is over the limit.
  const auto more = [&] {
    xml.erase(0, at);
    at = 0;
    if (xml.size() > kMaxSheetItemBytes) {
      tooLarge = true;
      return false;
    }
    return stream.ReadMore(xml, kPiece);
  };
  const auto failed = [&] { return tooLarge ? TXmlItemsRead::kTooLarge : TXmlItemsRead::kFailed; };

  size_t containerStart = kNone, containerTagEnd = kNone;
  for (size_t searched = 0;;) {  // the text before `searched` holds no container tag
    containerStart = FindTag(xml, containerOpen, searched);
    if (containerStart != kNone && (containerTagEnd = xml.find('>', containerStart)) != kNone) break;
    searched = containerStart != kNone ? containerStart : xml.size() - std::min(xml.size(), containerOpen.size());
    if (!more()) break;
  }
  if (containerTagEnd == kNone || xml[containerTagEnd - 1] == '/') {  // no items: <sheetData/>
    while (more()) {
    }
    if (tooLarge || stream.Damaged()) return failed();
    return IsWholePart(xml, names.root) ? TXmlItemsRead::kWhole : TXmlItemsRead::kFailed;
  }
  pugi::xml_document document;
  at = containerTagEnd + 1;
  size_t itemSearched = 0;  // how far into an item still being read its end was looked for
  for (;;) {
    const size_t itemStart = FindTag(xml, itemOpen, at);
    // The items end where the container's end tag comes before the next item.
    const size_t gap = itemStart == kNone ? kNone : itemStart - at;
    if (std::string_view(xml).substr(at, gap).find(containerClose) != std::string_view::npos) break;
    const size_t tagEnd = itemStart == kNone ? kNone : xml.find('>', itemStart);
    size_t itemEnd = tagEnd;
    if (tagEnd != kNone && xml[tagEnd - 1] == '/') {
      itemEnd = tagEnd + 1;  // <row .../>
    } else if (tagEnd != kNone) {
      itemEnd = xml.find(itemClose, std::max(tagEnd, itemStart + itemSearched));
      if (itemEnd != kNone) itemEnd += itemClose.size();
    }
    if (itemEnd == kNone) {  // the item or the end of the items is still to come
      if (itemStart != kNone) {
        at = itemStart;
        itemSearched = xml.size() - itemStart - std::min(xml.size() - itemStart, itemClose.size());
      } else {
        at = std::max(at, xml.size() - std::min(xml.size(), containerClose.size()));
      }
      if (!more()) return failed();
      continue;
    }
    itemSearched = 0;
    if (!names.child.empty() && HasMoreTags(xml, childOpen, itemStart, itemEnd, names.maxChildren))
      return TXmlItemsRead::kFailed;
    if (!document.load_buffer_inplace(xml.data() + itemStart, itemEnd - itemStart, pugi::parse_default,
                                      pugi::encoding_utf8) ||
        !take(document.first_child()))
      return TXmlItemsRead::kFailed;
    at = itemEnd;
  }
  at = xml.size();
  while (more()) at = xml.size();
  return stream.Damaged() ? TXmlItemsRead::kFailed : TXmlItemsRead::kWhole;
}

}  // namespace pv
