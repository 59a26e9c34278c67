#pragma once
// Decoding of a request's path and query: each %XX (two hex digits) becomes
// its byte, and in a query a '+' becomes a blank. A '%' that two hex digits
// do not follow makes the whole text malformed, so that no text reaches the
// handler with escapes half decoded.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv::httpd {

using TDecodedParams = std::vector<std::pair<std::string, std::string>>;

// The text decoded; nothing when an escape is malformed.
std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsBlank);

// The name=value pairs of a query, split at '&' and decoded, in the order
// they came; a pair without '=' has an empty value, one with an empty name is
// left out. Nothing when an escape is malformed.
std::optional<TDecodedParams> DecodedQuery(std::string_view query);

}  // namespace pv::httpd
