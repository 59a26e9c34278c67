#pragma once
// The status check of the maker's XML service replies: the root element
// holds a "status" element whose attribute "code" is above 0 when the
// service did what was asked; otherwise the element's text says why.
#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pv {

struct TServiceStatus {
  bool valid = false;
  // The status element's text when not valid; empty otherwise or when unknown.
  std::string errorText;
  // The root's first child element named "status"; empty when there is none.
  pugi::xml_node element;
};

// Nothing when the reply cannot be judged: no root element, or a "code"
// that is not a number.
std::optional<TServiceStatus> ParseServiceStatus(const pugi::xml_document& document);

}  // namespace pv
