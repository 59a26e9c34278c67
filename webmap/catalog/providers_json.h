#pragma once
// The list of map folders that the local server offers, as JSON in the
// single-byte code page (the server converts it to UTF-8).
#include "webmap/catalog/map_params.h"

#include <string>
#include <string_view>
#include <vector>

namespace pv {

// The text as a JSON string body: '"' and '\' get a backslash, control
// characters become \b \t \n \f \r or \u00XX; other bytes stay as they are.
std::string JsonEscape(std::string_view text);

// {"providers": [ CR LF, one line per map:
//   {"title": "...", "id": "<GUID>", "epsg": "3857", "zmin": 0, "zmax": 23, "tSize": 256}
// with, when the map has a view extent, "extXmin", "extYmin", "extXmax" and
// "extYmax" in metres; lines joined by "," CR LF, the last ended by CR LF; ]}
std::string ProvidersJSON(const std::vector<const TMapParams*>& maps);

}  // namespace pv
