/*
 * Lets the tool check its reply, reads results of the search's kind from the tool's document, and
 * frees that document on every path before returning. A reply that fails the check but has a
 * status element counts as a refusal.
 */
#include "webmap/web/search_answer.h"

#include "webmap/web/custom_web_tool.h"

#include <utility>

namespace pv {
namespace {

// Throws for a number the service wrote wrongly (std::invalid_argument).
void ReadResults(const pugi::xml_node& root, TSearchKind kind, TSearchAnswer& answer) {
  if (kind == TSearchKind::Route) {
    answer.route = ParseRouteReply(root);
    return;
  }
  // Point details are read only for AddressAt searches.
  TSearchResultList results = ParseAddressReply(root, kind == TSearchKind::AddressAt);
  if (results.empty()) return;
  // A point search keeps only the last result read.
  if (kind == TSearchKind::AddressAt)
    answer.point = std::make_unique<TSearchResult>(std::move(results.back()));
  else
    answer.addresses = std::make_unique<TSearchResultList>(std::move(results));
}

}  // namespace

TSearchAnswer ReadSearchAnswer(TCustomWebTool& tool, TSearchKind kind) {
  TSearchAnswer answer;
  answer.checked = tool.CheckReply();
  if (answer.checked) {
    // parsed stays false when reading throws, and whatever was already set is reset in the
    // handler.
    try {
      ReadResults(tool.ReplyDocument()->document_element(), kind, answer);
      answer.parsed = true;
    } catch (...) {
      // A number the service wrote wrongly: the whole answer is dropped.
      answer.addresses.reset();
      answer.point.reset();
      answer.route.reset();
    }
  } else if (tool.StatusElement()) {
    answer.refused = true;
    answer.refusal = tool.ErrorText();
  }
  // Runs even after a failed check, where CheckReply may already have dropped the document.
  tool.FreeReply();
  return answer;
}

}  // namespace pv
