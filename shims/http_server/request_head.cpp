#include "shims/http_server/request_head.h"

#include <algorithm>
#include <cctype>

namespace pv::httpd {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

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

bool HasToken(std::string_view list, std::string_view token) {
  while (!list.empty()) {
    const auto comma = list.find(',');
    if (EqualsNoCase(TrimmedBlanks(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

std::size_t RequestHeadEnd(std::string_view bytes, std::size_t& lineStart) {
  for (;;) {
    const auto lineEnd = bytes.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) return std::string_view::npos;
    const std::string_view line = bytes.substr(lineStart, lineEnd - lineStart);
    lineStart = lineEnd + 1;
    if (line.empty() || line == "\r") return lineStart;
  }
}

std::optional<TRequestHead> ParseRequestHead(std::string_view head) {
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
