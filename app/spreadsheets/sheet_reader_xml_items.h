#pragma once
// The items of a workbook part (the rows of a worksheet, the texts of the
// shared strings, the sheets a workbook names), read a piece at a time and
// parsed one by one: neither the part's text nor a document of all its items
// is ever held whole, so what a part unpacks to costs no more memory than its
// largest item.
#include "app/spreadsheets/sheet_zip_entry.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string_view>

namespace pv {

// Where a part's items are: the element that holds them, in a part whose
// root element is `root` (the container itself may be the root).
struct TXmlItems {
  std::string_view root;       // "worksheet"
  std::string_view container;  // "sheetData"
  std::string_view item;       // "row"
  // An item with more than `maxChildren` elements named `child` is refused
  // before it is parsed (no limit while `child` is empty).
  std::string_view child = {};  // "c"
  size_t maxChildren = 0;
};

// The most of a part's text held at once: one item, or all that comes before
// the items. Far above Excel's own largest row (16,384 cells) or cell text
// (32,767 characters).
inline constexpr size_t kMaxSheetItemBytes = 16 << 20;

enum class TXmlItemsRead {
  kWhole,     // every item was given (a part with no items included)
  kFailed,    // the part is damaged, or `take` refused an item
  kTooLarge,  // an item, or the text before the items, is over kMaxSheetItemBytes
};

using TTakeXmlItem = std::function<bool(const pugi::xml_node& item)>;

// Gives each item element of the part to `take`, in order, and reads the
// part to its end (so that a damaged archive is refused).
TXmlItemsRead ReadXmlItems(TZipEntryStream& stream, const TXmlItems& names, const TTakeXmlItem& take);

}  // namespace pv
