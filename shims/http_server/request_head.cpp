#include "shims/http_server/request_head.h"

#include "platform/ascii_text.h"

#include <algorithm>

namespace pv::httpd {
namespace {

using platform::EqualsNoCase;

std::string_view TrimmedBlanks(std::string_view text) { return platform::Trimmed(text, " \t"); }

// A token of the request line or a field name: visible characters without separators.
bool IsToken(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 32 && u < 127 && c != ':' && c != '"' && c != '(' && c != ')' && c != ',' && c != '/' &&
           c != ';' && c != '<' && c != '=' && c != '>' && c != '?' && c != '@' && c != '[' && c != '\\' &&
           c != ']' && c != '{' && c != '}';
  });
}

bool IsTarget(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 32 && u != 127;
  });
}

// The next line of `rest` without its line end; rest moves past it.
std::string_view NextLine(std::string_view& rest) {
  const auto end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool ParseRequestLine(std::string_view line, TRequestHead& head) {
  const auto first = line.find(' ');
  const auto last = line.rfind(' ');
  if (first == std::string_view::npos || last == first) return false;
  head.method = line.substr(0, first);
  head.target = line.substr(first + 1, last - first - 1);
  const std::string_view version = line.substr(last + 1);
  if (!IsToken(head.method) || !IsTarget(head.target)) return false;
  if (version == "HTTP/1.0") {
    head.http10 = true;
  } else if (version != "HTTP/1.1") {
    return false;
  }
  return true;
}

// Calls `take` with each element of a comma-separated list, blanks around it
// dropped, until it returns true; whether one did.
template <typename Take>
bool AnyListElement(std::string_view list, Take take) {
  for (;;) {
    const auto comma = list.find(',');
    if (take(TrimmedBlanks(list.substr(0, comma)))) return true;
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

bool HasToken(std::string_view list, std::string_view token) {
  return AnyListElement(list, [token](std::string_view element) { return EqualsNoCase(element, token); });
}

// Every line ends in LF or CR LF, and no byte is NUL: a CR of its own, which
// another reader may take for a line end, never passes.
bool HasCleanLineEnds(std::string_view head) {
  if (head.find('\0') != std::string_view::npos) return false;
  for (auto cr = head.find('\r'); cr != std::string_view::npos; cr = head.find('\r', cr + 1))
    if (cr + 1 == head.size() || head[cr + 1] != '\n') return false;
  return true;
}

// Where the body ends is beyond doubt: Content-Length fields (and the
// elements of their lists) all give one length in decimal digits, and no
// Transfer-Encoding comes with them. Otherwise the bytes after the header
// could be taken for a body by one reader and for a request by another.
bool HasOneBodyLength(const std::vector<TField>& fields) {
  std::string_view length;
  bool transferCoded = false;
  bool lengthGiven = false;
  for (const auto& [name, value] : fields) {
    transferCoded = transferCoded || EqualsNoCase(name, "Transfer-Encoding");
    if (!EqualsNoCase(name, "Content-Length")) continue;
    const bool odd = AnyListElement(value, [&](std::string_view element) {
      const bool digits = !element.empty() && std::all_of(element.begin(), element.end(), [](char c) {
        return c >= '0' && c <= '9';
      });
      if (!digits || (lengthGiven && element != length)) return true;
      length = element;
      lengthGiven = true;
      return false;
    });
    if (odd) return false;
  }
  return !(lengthGiven && transferCoded);
}

}  // namespace

std::size_t RequestHeadEnd(std::string_view bytes, std::size_t& scanned) {
  // A line starts at the start of the bytes or after a LF.
  const auto startsLine = [&](std::size_t at) { return at == 0 || bytes[at - 1] == '\n'; };
  for (;;) {
    const auto lineEnd = bytes.find('\n', scanned);
    if (lineEnd == std::string_view::npos) {
      scanned = bytes.size();
      return std::string_view::npos;
    }
    scanned = lineEnd + 1;
    // The empty line, or a CR alone on its line.
    if (startsLine(lineEnd) || (bytes[lineEnd - 1] == '\r' && startsLine(lineEnd - 1))) return scanned;
  }
}

std::optional<TRequestHead> ParseRequestHead(std::string_view head) {
  if (!HasCleanLineEnds(head)) return std::nullopt;
  TRequestHead parsed;
  std::string_view rest = head;
  if (!ParseRequestLine(NextLine(rest), parsed)) return std::nullopt;
  for (std::string_view line = NextLine(rest); !line.empty(); line = NextLine(rest)) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::string_view name = line.substr(0, colon);
    // A name followed by blanks, or a folded line, is no field.
    if (!IsToken(name)) return std::nullopt;
    parsed.fields.emplace_back(name, TrimmedBlanks(line.substr(colon + 1)));
  }
  if (!HasOneBodyLength(parsed.fields)) return std::nullopt;
  return parsed;
}

std::optional<std::string_view> FieldValue(const std::vector<TField>& fields, std::string_view name) {
  for (const auto& [field, value] : fields)
    if (EqualsNoCase(field, name)) return value;
  return std::nullopt;
}

bool WantsKeepAlive(const TRequestHead& head) {
  const auto connection = FieldValue(head.fields, "Connection");
  if (connection && HasToken(*connection, "close")) return false;
  return !head.http10 || (connection && HasToken(*connection, "keep-alive"));
}

bool AnnouncesBody(const TRequestHead& head) {
  const auto length = FieldValue(head.fields, "Content-Length");
  return FieldValue(head.fields, "Transfer-Encoding") || (length && *length != "0");
}

}  // namespace pv::httpd
