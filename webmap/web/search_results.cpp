/*
 * Reads the search service's address and route answers from pugixml nodes. ReadExtent finds the
 * first "(x1 y1,x2 y2)" box in an extent text, and ReadPointPairs collects the "x y" pairs of a
 * route segment. ParseAddressReply and ParseRouteReply build results from them. Every number goes
 * through NumberOf, which throws std::invalid_argument for a run such as "1.2.3", so callers must
 * catch.
 */
#include "webmap/web/search_results.h"

#include "platform/number_format.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

namespace pv {
namespace {

// Digits and '.' only, with no sign or exponent, so a '-' never starts a number run.
bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A number as the service writes it: digits and '.'; anything else in such a
// run (two points, a lone point) is a fault of the answer.
double NumberOf(std::string_view digits) {
  // Read with '.' as the decimal separator; an empty result becomes the exception.
  const auto value = platform::TryStrToFloat(digits, '.');
  if (!value) throw std::invalid_argument("not a number in the search answer");
  return *value;
}

// Reads the characters of a number run at `at`; empty when there is none.
std::string_view NumberRun(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && IsNumberChar(text[end])) ++end;
  return text.substr(at, end - at);
}

// A number run, one blank and a number run at `at`; both runs non-empty.
bool PairAt(std::string_view text, size_t at, std::string_view& first, std::string_view& second) {
  first = NumberRun(text, at);
  // Exactly one blank must separate the runs: "1  2", with two blanks, is no pair.
  const size_t blank = at + first.size();
  if (first.empty() || blank >= text.size() || !IsBlank(text[blank])) return false;
  second = NumberRun(text, blank + 1);
  return !second.empty();
}

// A missing child reads as an empty string, since pugixml's null nodes give empty text.
std::string ChildText(const pugi::xml_node& node, const char* name) { return node.child(name).text().get(); }

TSearchResult ReadAddress(const pugi::xml_node& object, bool pointDetails) {
  const pugi::xml_node address = object.child("address");
  TSearchResult result;
  result.Address = ChildText(address, "text");
  result.TypeCode = object.child("type").attribute("code").value();
  // A point search reads the description and the offset; an address search reads the address parts
  // instead.
  if (pointDetails) {
    result.Description = ChildText(object, "description");
    const pugi::xml_node offset = object.child("offset");
    const pugi::xml_node distance = offset.child("distance");
    result.OffsetType = distance.attribute("type").value();
    // When the meters attribute is absent OffsetMeters keeps its default; when it is present but
    // malformed, NumberOf throws.
    if (const std::string_view meters = distance.attribute("meters").value(); !meters.empty())
      result.OffsetMeters = NumberOf(meters);
    result.Azimuth = ChildText(offset, "azimuth");
  } else {
    result.Country = ChildText(address, "country");
    result.Area = ChildText(address, "area");
    result.Place = ChildText(address, "place");
    result.Street = ChildText(address, "street");
    result.Building = ChildText(address, "building");
  }
  return result;
}

}  // namespace

bool ReadExtent(const std::string& text, double (&box)[4]) {
  const std::string_view view(text);
  // Each '(' is tried in turn, and a candidate that does not match moves the search to the next
  // '('.
  for (size_t open = view.find('('); open != std::string_view::npos; open = view.find('(', open + 1)) {
    std::string_view x1, y1, x2, y2;
    if (!PairAt(view, open + 1, x1, y1)) continue;
    // Positions follow from the run lengths: in "(1 2,3 4)" the open is at 0, the comma at 4 and
    // the close at 8.
    const size_t comma = open + 1 + x1.size() + 1 + y1.size();
    if (comma >= view.size() || view[comma] != ',' || !PairAt(view, comma + 1, x2, y2)) continue;
    const size_t close = comma + 1 + x2.size() + 1 + y2.size();
    if (close >= view.size() || view[close] != ')') continue;
    // box is written only on success, so a false result leaves it untouched.
    box[0] = NumberOf(x1);
    box[1] = NumberOf(y1);
    box[2] = NumberOf(x2);
    box[3] = NumberOf(y2);
    return true;
  }
  return false;
}

std::vector<TSearchPoint> ReadPointPairs(const std::string& text) {
  const std::string_view view(text);
  std::vector<TSearchPoint> points;
  size_t at = 0;
  while (at < view.size()) {
    // Characters that start no number, such as commas and '-', are skipped one at a time.
    if (!IsNumberChar(view[at])) {
      ++at;
      continue;
    }
    std::string_view x, y;
    if (PairAt(view, at, x, y)) {
      points.push_back({NumberOf(x), NumberOf(y)});
      // In "10 20,30 40" the first pair gives (10, 20) and moves at past "20" to the comma; the
      // next pass then reads (30, 40).
      at += x.size() + 1 + y.size();
    } else {
      // A run not followed by one blank and a second run is skipped whole without being checked,
      // so "5,6" yields no pair.
      at += NumberRun(view, at).size();
    }
  }
  return points;
}

TSearchResultList ParseAddressReply(const pugi::xml_node& root, bool pointDetails) {
  TSearchResultList results;
  // Results keep the order of the document.
  for (const pugi::xml_node& entry : root.child("results").children("result")) {
    const pugi::xml_node object = entry.child("object");
    const pugi::xml_node text = object.child("address").child("text");
    const pugi::xml_node extent = object.child("extent");
    double box[4];
    // An entry that lacks address text or a readable extent is dropped without notice; box is
    // filled only when ReadExtent succeeds.
    if (!text || !extent || !ReadExtent(extent.text().get(), box)) continue;
    TSearchResult result = ReadAddress(object, pointDetails);
    result.X1 = box[0];
    result.Y1 = box[1];
    result.X2 = box[2];
    result.Y2 = box[3];
    results.push_back(std::move(result));
  }
  return results;
}

std::unique_ptr<TRouteSearchResult> ParseRouteReply(const pugi::xml_node& root) {
  const pugi::xml_node route = root.child("route");
  auto result = std::make_unique<TRouteSearchResult>();
  const pugi::xml_node distance = route.child("summary").child("distance");
  result->LengthText = distance.text().get();
  // LengthText keeps the service's own text, and the meters are parsed only when present.
  if (const std::string_view meters = distance.attribute("meters").value(); !meters.empty())
    result->LengthMeters = NumberOf(meters);
  for (const pugi::xml_node& segment : route.child("geometry").children("segment")) {
    std::vector<TSearchPoint> points = ReadPointPairs(segment.text().get());
    // A segment without any pair is not kept.
    if (!points.empty()) result->Segments.push_back({std::move(points)});
  }
  // Null when no segment held points, even when the summary gives a distance.
  if (result->Segments.empty()) return nullptr;
  return result;
}

}  // namespace pv
