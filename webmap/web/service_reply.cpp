#include "webmap/web/service_reply.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace pv {
namespace {

// The whole text must be a decimal number (optional sign, digits, fraction,
// exponent); blanks, infinities or anything else make it no number.
std::optional<double> StrictNumber(const char* text) {
  const char* end = text + std::strlen(text);
  const char* begin = text;
  if (begin != end && *begin == '+') ++begin;  // from_chars takes no '+'
  if (begin != end && (*begin == '+' || *begin == '-') && begin != text) return std::nullopt;
  double value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value, std::chars_format::general);
  if (error != std::errc() || stop != end || begin == end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<TServiceStatus> ParseServiceStatus(const pugi::xml_document& document) {
  const pugi::xml_node root = document.document_element();
  if (!root) return std::nullopt;

  TServiceStatus status;
  status.element = root.child("status");
  if (!status.element) return status;

  if (const pugi::xml_attribute code = status.element.attribute("code")) {
    const auto number = StrictNumber(code.value());
    if (!number) return std::nullopt;
    status.valid = *number > 0;
  }
  if (!status.valid) status.errorText = status.element.first_child().value();
  return status;
}

}  // namespace pv
