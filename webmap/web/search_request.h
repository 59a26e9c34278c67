#pragma once
// The addresses of the maker's search service: an address search, the
// address at a point and a route between two points. Every text of the user
// enters the query percent-encoded as UTF-8, so no text can add or change a
// field of the query.
#include <string>
#include <string_view>

namespace pv {

enum class TSearchKind { Address = 1, Route = 2, AddressAt = 3 };

// Where the requests go and what each carries besides its own texts.
struct TSearchService {
  std::string baseAddress;  // empty: there is no search service
  std::string epsg;         // "&srid=" when set
  std::string sessionKey;   // "&skey=" when set; a credential, never logged or shown
};

struct TSearchRequest {
  TSearchKind kind = TSearchKind::Address;
  std::string query;  // the address text, or "lon,lat" of a point
  std::string place;  // address searches: the place to look in, when set
  std::string from, to;  // route searches
};

// Every byte but ASCII letters, digits and "-._~," as %XX.
std::string EncodeQueryText(std::string_view text);
std::string SearchRequestUrl(const TSearchService& service, const TSearchRequest& request);
// "lon,lat" with '.' decimals, as a point search asks.
std::string PointQuery(double longitude, double latitude);

}  // namespace pv
