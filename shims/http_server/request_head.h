#pragma once
// The header of one HTTP/1.x request as a client sent it: the request line
// and the header fields, read from the bytes up to the empty line that ends
// them. Nothing of a body is read.
#include "shims/http_server/http_server.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pv::httpd {

// A header longer than this is refused (431).
inline constexpr std::size_t kMaxRequestHeadBytes = 64 * 1024;

struct TRequestHead {
  std::string_view method;
  std::string_view target;
  bool http10 = false;        // HTTP/1.0 rather than HTTP/1.1
  std::vector<TField> fields;  // names and values as sent, blanks around values dropped
};

// Where the header in `bytes` ends (just after its empty line), or npos when
// it is not complete yet. Lines end in CR LF or in LF alone. The search starts
// at `scanned` (0, or where a search of the same bytes, fewer of them, left
// it) and leaves it past the last byte it looked at, so that a later search
// with more bytes looks at each byte once.
std::size_t RequestHeadEnd(std::string_view bytes, std::size_t& scanned);

// The header in `head` (the bytes up to RequestHeadEnd); nothing when its
// request line or a field line is malformed, when a byte is NUL or a CR does
// not end a line, or when the length of a body is in doubt (Content-Length
// fields that differ or are no number, or one with Transfer-Encoding).
// Points into `head`.
std::optional<TRequestHead> ParseRequestHead(std::string_view head);

// The first value of a field, its name in any letter case.
std::optional<std::string_view> FieldValue(const std::vector<TField>& fields, std::string_view name);

// Whether the client wants the connection kept after the answer.
bool WantsKeepAlive(const TRequestHead& head);
// Whether the request announces a body (which the server never reads).
bool AnnouncesBody(const TRequestHead& head);

}  // namespace pv::httpd
