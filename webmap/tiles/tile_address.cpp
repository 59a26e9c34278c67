/*
 * Builds the request path for one tile, either the built-in server's level/column/row or a WMS
 * GetMap query of the tile's box. It also sorts the HTTP client's error text into a failure kind,
 * and checks a received answer's content type and length before its bytes are used.
 */
#include "webmap/tiles/tile_address.h"

#include <charconv>
#include <string_view>

#include "platform/ascii_text.h"
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/map_source_kind.h"
#include "webmap/web/http_client.h"

namespace pv {
namespace {

// std::to_chars with no format gives the shortest text that reads back to the same double, always
// with '.' whatever the locale.
std::string Shortest(double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string TileServerPath(const TQueueElement& request, const std::string& token) {
  return "webmercator/" + std::to_string(request.level) + "/" + std::to_string(request.column) + "/" +
         std::to_string(request.row) + ".png?token=" + token;
}

std::string WmsRequestPath(const TQueueElement& request, const TMapParams& map) {
  return "REQUEST=GetMap&FORMAT=image/" + map.Ext + "&VERSION=1.1.1" + "&LAYERS=" + map.WMSLayers +
         "&SRS=" + map.SRS + "&WIDTH=256&HEIGHT=256&BBOX=" + Shortest(request.left) + "," +
         Shortest(request.bottom) + "," + Shortest(request.right) + "," + Shortest(request.top);
}

// The checks run in this order and the first hit wins, so a text that holds both "timed out" and
// "bytes missing" counts as TimedOut.
TFailureKind ClassifyFailure(const std::string& errorText) {
  if (platform::ContainsNoCase(errorText, "timed out")) return TFailureKind::TimedOut;
  static constexpr std::string_view kInvalid[] = {"weird server reply",  "HTTP/0.9",
                                                  "header without colon", "invalid status line",
                                                  "unsupported HTTP version", "empty reply from server"};
  for (std::string_view text : kInvalid)
    if (platform::ContainsNoCase(errorText, text)) return TFailureKind::InvalidAnswer;
  static constexpr std::string_view kCutShort[] = {"transfer closed with", "bytes missing"};
  for (std::string_view text : kCutShort)
    if (platform::ContainsNoCase(errorText, text)) return TFailureKind::CutShort;
  return TFailureKind::Other;
}

std::string CheckTileAnswer(int mapId, const std::string& ext, const THttpReplyHeader& header,
                            std::size_t bodyBytes) {
  if (MapSourceKindOf(mapId) != MapSourceKind::kMapFolder && header.Value("Content-Type") != "image/" + ext) return "Неверный формат данных.";
  const std::string length = header.Value("Content-Length");
  // An empty Content-Length skips the length check, so such an answer passes on its type alone.
  if (!length.empty()) {
    std::size_t expected = 0;
    // The whole value must be a number equal to the body size. "1024" against 1000 body bytes, "12
    // " with a trailing space, or a value too large for size_t each give the incomplete-answer
    // text.
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), expected);
    if (error != std::errc() || end != length.data() + length.size() || expected != bodyBytes)
      return kIncompleteAnswer;
  }
  return {};
}

std::string TileErrorText(const std::string& text, const std::string& key) {
  return text + " (" + key + ")";
}

}  // namespace pv
