/*
 * Builds the JSON that lists map folders for the local server. ProvidersJSON writes one line per
 * map through ProviderLine, which passes the title, GUID and EPSG through JsonEscape and formats
 * the numbers with the program's number formatting.
 */
#include "webmap/catalog/providers_json.h"

#include "platform/number_format.h"
#include "webmap/projection/coord_convert.h"

namespace pv {
namespace {

void AppendString(std::string& json, std::string_view key, std::string_view value) {
  json += '"';
  json += key;
  json += "\": \"";
  json += JsonEscape(value);
  json += '"';
}

// Unlike AppendString, this writes its own leading comma and leaves the value unquoted, so it can
// only follow another member.
void AppendRaw(std::string& json, std::string_view key, const std::string& value) {
  json += ", \"";
  json += key;
  json += "\": ";
  json += value;
}

std::string ProviderLine(const TMapParams& map) {
  std::string line = "{";
  AppendString(line, "title", map.Title);
  line += ", ";
  AppendString(line, "id", map.GUID);
  line += ", ";
  AppendString(line, "epsg", map.EPSG);
  // The widening cast keeps the minus 1 out of int arithmetic; LevelMin 1 and LevelsCount 24 give
  // zmin 0 and zmax 23.
  AppendRaw(line, "zmin", platform::IntToStr(static_cast<long long>(map.LevelMin) - 1));
  AppendRaw(line, "zmax", platform::IntToStr(static_cast<long long>(map.LevelsCount) - 1));
  AppendRaw(line, "tSize", platform::IntToStr(map.TileSize));
  if (map.HasViewExtent()) {
    double xmin = map.viewXmin, ymin = map.viewYmin, xmax = map.viewXmax, ymax = map.viewYmax;
    // Mercator kinds become metres; other kinds pass through unchanged.
    TileSpaceToMetres(map.ProjKind(), xmin, ymin);
    TileSpaceToMetres(map.ProjKind(), xmax, ymax);
    AppendRaw(line, "extXmin", platform::FloatToStr(xmin, '.'));
    AppendRaw(line, "extYmin", platform::FloatToStr(ymin, '.'));
    AppendRaw(line, "extXmax", platform::FloatToStr(xmax, '.'));
    AppendRaw(line, "extYmax", platform::FloatToStr(ymax, '.'));
  }
  line += '}';
  return line;
}

}  // namespace

std::string JsonEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // Tested as unsigned so that bytes 0x80 and above are kept as they are instead of counting as
    // control characters.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': escaped += "\\\""; break;
      case '\\': escaped += "\\\\"; break;
      case '\b': escaped += "\\b"; break;
      case '\t': escaped += "\\t"; break;
      case '\n': escaped += "\\n"; break;
      case '\f': escaped += "\\f"; break;
      case '\r': escaped += "\\r"; break;
      default:
        if (byte < 0x20) {
          escaped += "\\u00";
          escaped += kHex[byte >> 4];
          escaped += kHex[byte & 0xF];
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

std::string ProvidersJSON(const std::vector<const TMapParams*>& maps) {
  // An empty list gives just the opening and ]}, with one CR LF between them.
  std::string json = "{\"providers\": [\r\n";
  for (size_t i = 0; i < maps.size(); ++i) {
    json += ProviderLine(*maps[i]);
    if (i + 1 < maps.size()) json += ',';
    json += "\r\n";
  }
  json += "]}";
  return json;
}

}  // namespace pv
