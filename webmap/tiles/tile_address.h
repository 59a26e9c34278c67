#pragma once
// The address of one tile request and the checks of the server's answer.
#include <cstddef>
#include <string>

#include "webmap/tiles/queue_element.h"

namespace pv {

class TMapParams;
struct THttpReplyHeader;

// Built-in maps: "webmercator/z/x/row.png?token=" and the token.
std::string TileServerPath(const TQueueElement& request, const std::string& token);
// WMS GetMap query of the request's box, numbers in their shortest form with '.'.
std::string WmsRequestPath(const TQueueElement& request, const TMapParams& map);

// How a failed request ended, from the HTTP client's error text. CutShort:
// the connection closed before the whole body came.
enum class TFailureKind { TimedOut, InvalidAnswer, CutShort, Other };
TFailureKind ClassifyFailure(const std::string& errorText);

inline constexpr char kIncompleteAnswer[] = "Неполная загрузка файла.";

// Empty when the answer passes; otherwise the start of the error text
// ("Неверный формат данных." or "Неполная загрузка файла.", UTF-8). Answers
// for any map but a map folder must have the type "image/" + extension; an
// answer with a Content-Length must have that many bytes.
std::string CheckTileAnswer(int mapId, const std::string& ext, const THttpReplyHeader& header,
                            std::size_t bodyBytes);

// "<text> (<key>)".
std::string TileErrorText(const std::string& text, const std::string& key);

}  // namespace pv
