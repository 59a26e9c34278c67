#pragma once
// What the maker's search service answers: addresses (of a text or of a
// point) and routes, read from its XML replies. Texts are UTF-8 as the
// service sends them; coordinates are in the service's system (the srid the
// request named).
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

namespace pv {

struct TSearchResult {
  std::string Address;
  // The bounding box: x1, y1, x2, y2.
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::string TypeCode;
  // Address searches only.
  std::string Country, Area, Place, Street, Building;
  // Point searches only: the place's description, how far the point lies
  // from the address and in which direction.
  std::string Description;
  std::string OffsetType;
  double OffsetMeters = 0;
  std::string Azimuth;
};

struct TSearchPoint {
  double x = 0, y = 0;
};

struct TRouteSegmentSearchResult {
  std::vector<TSearchPoint> Points;
};

struct TRouteSearchResult {
  double LengthMeters = 0;
  std::string LengthText;
  std::vector<TRouteSegmentSearchResult> Segments;  // none empty
};

using TSearchResultList = std::vector<TSearchResult>;

// The entries of an address answer that have an address text and an extent
// of the form "(x1 y1,x2 y2)"; pointDetails reads the description, offset and
// azimuth of a point search too. Throws std::invalid_argument for a number
// the service wrote wrongly (the whole answer is then dropped).
TSearchResultList ParseAddressReply(const pugi::xml_node& root, bool pointDetails);
// The route of a route answer; null when it has no segment with a point.
// Throws as ParseAddressReply does.
std::unique_ptr<TRouteSearchResult> ParseRouteReply(const pugi::xml_node& root);

// The four numbers of the first "(x1 y1,x2 y2)" in the text; false when none.
bool ReadExtent(const std::string& text, double (&box)[4]);
// Every "x y" pair of numbers in the text, in order.
std::vector<TSearchPoint> ReadPointPairs(const std::string& text);

}  // namespace pv
