/*
 * Decodes percent escapes byte by byte and splits a query into decoded name and value pairs; one
 * malformed escape anywhere makes the whole result empty.
 */
#include "shims/http_server/percent_decoding.h"

namespace pv::httpd {
namespace {

// The value of one hex digit in either case, or -1 for any other character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::string> PercentDecoded(std::string_view text, bool plusIsBlank) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // An escape needs two characters after '%': in "a%4" at i=1, i+2 is 3, the size, so the text
      // is malformed.
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      // For "%2F", 2*16+15 gives 47, the byte '/'; a decoded byte may be any value, NUL included.
      decoded.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      // Only unescaped '+' becomes a blank, so "%2B" still decodes to '+'.
      decoded.push_back(plusIsBlank && c == '+' ? ' ' : c);
    }
  }
  return decoded;
}

std::optional<TDecodedParams> DecodedQuery(std::string_view query) {
  TDecodedParams params;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // A trailing '&' leaves nothing and ends the loop; "a&&b" yields an empty pair, skipped below.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto equals = pair.find('=');
    const std::string_view name = pair.substr(0, equals);
    // Checked before decoding, so "=v" is dropped while "%20=v" keeps a blank name.
    if (name.empty()) continue;
    auto decodedName = PercentDecoded(name, true);
    const std::string_view value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    auto decodedValue = PercentDecoded(value, true);
    if (!decodedName || !decodedValue) return std::nullopt;
    params.emplace_back(std::move(*decodedName), std::move(*decodedValue));
  }
  return params;
}

}  // namespace pv::httpd
