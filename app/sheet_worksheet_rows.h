#pragma once
// The rows of a workbook's worksheet part, read a piece at a time and parsed
// one by one: neither the part's text nor a document of all its rows is ever
// held whole.
#include "app/sheet_zip_entry.h"

#include <pugixml.hpp>

#include <functional>

namespace pv {

// Gives each <row> element of the part's sheetData to `takeRow`, in order.
// True when the whole part was read (a worksheet without rows included);
// false when it is damaged or `takeRow` refused a row.
bool ReadWorksheetRows(TZipEntryStream& stream, const std::function<bool(const pugi::xml_node&)>& takeRow);

}  // namespace pv
