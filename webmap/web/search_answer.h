#pragma once
// One answer of the maker's search service as a search of a kind reads it:
// the status check of the web-tool base, then the addresses, the address at
// a point or the route the answer holds.
#include "webmap/web/search_request.h"
#include "webmap/web/search_results.h"

#include <memory>
#include <string>

namespace pv {

class TCustomWebTool;

struct TSearchAnswer {
  bool checked = false;  // a valid service answer
  bool parsed = false;   // and it could be read
  bool refused = false;  // a service answer that says no
  std::string refusal;   // the service's own reason then
  // At most the one of the search's kind; null when the answer held none.
  std::unique_ptr<TSearchResultList> addresses;  // never empty
  std::unique_ptr<TSearchResult> point;          // the last entry of a point search
  std::unique_ptr<TRouteSearchResult> route;
};

// Reads the answer in the tool's reply stream; the tool holds no reply
// document afterwards. Never throws for anything the answer holds.
TSearchAnswer ReadSearchAnswer(TCustomWebTool& tool, TSearchKind kind);

}  // namespace pv
