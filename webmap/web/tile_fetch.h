#pragma once
// Downloading one tile: a map script's request head becomes the request's
// headers, and a 200 answer of bounded size passes with its content type.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv {

class THttpClient;

// What the server sends back for a tile request.
struct TTileReply {
  int status = 404;
  std::string contentType;
  std::string body;
};

// Tiles larger than this are not relayed.
inline constexpr std::size_t kMaxTileBytes = 8 * 1024 * 1024;

inline constexpr char kDefaultTileUserAgent[] =
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";

// The header fields of a request-head text: one "Name: value" per line (CR LF,
// LF or CR ends a line); lines without a colon or with an empty name are
// skipped, names and values lose their surrounding blanks.
std::vector<std::pair<std::string, std::string>> ParseRequestHead(std::string_view text);

// Sets the request head's fields on the client, then a User-Agent and an
// Accept of "*/*" where the head has none.
void ApplyRequestHead(THttpClient& client, std::string_view requestHead);

// Who serves the address: its scheme, host and port ("scheme://host:port",
// user name and password left out) in lower case; the whole address when it
// names no scheme.
std::string UpstreamOf(std::string_view url);

// GET of the address. A 200 whose body is at most kMaxTileBytes gives status
// 200 with its Content-Type (none given: "application/octet-stream") and
// body, whatever the type: tile servers send pictures under many types.
// Anything else gives 404 with an empty body.
TTileReply FetchTile(THttpClient& client, const std::string& url);

}  // namespace pv
