// Answers of the search service as a search reads them: each input is the
// body of one answer, read as an address search, a point search and a route
// search. Whatever it holds, reading returns, keeps no reply document, and
// gives only results of the search's kind with finite numbers and no empty
// list or route segment.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"
#include "webmap/web/custom_web_tool.h"
#include "webmap/web/search_answer.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {

pv::TCustomWebTool* tool = nullptr;

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireFinite(std::initializer_list<double> numbers) {
  for (const double number : numbers) Require(std::isfinite(number));
}

void CheckResult(const pv::TSearchResult& result) {
  RequireFinite({result.X1, result.Y1, result.X2, result.Y2, result.OffsetMeters});
}

void CheckAnswer(const pv::TSearchAnswer& answer, pv::TSearchKind kind) {
  Require(!answer.parsed || answer.checked);
  Require(!answer.refused || !answer.checked);
  if (answer.addresses) {
    Require(kind == pv::TSearchKind::Address && !answer.addresses->empty());
    for (const pv::TSearchResult& result : *answer.addresses) CheckResult(result);
  }
  if (answer.point) {
    Require(kind == pv::TSearchKind::AddressAt);
    CheckResult(*answer.point);
  }
  if (answer.route) {
    Require(kind == pv::TSearchKind::Route && !answer.route->Segments.empty());
    RequireFinite({answer.route->LengthMeters});
    for (const pv::TRouteSegmentSearchResult& segment : answer.route->Segments) {
      Require(!segment.Points.empty());
      for (const pv::TSearchPoint& point : segment.Points) RequireFinite({point.x, point.y});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::StartQtApplication();
  tool = new pv::TCustomWebTool;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const pv::TSearchKind kind : {pv::TSearchKind::Address, pv::TSearchKind::AddressAt, pv::TSearchKind::Route}) {
    tool->ReplyStream().assign(reinterpret_cast<const char*>(data), size);
    const pv::TSearchAnswer answer = pv::ReadSearchAnswer(*tool, kind);
    Require(tool->ReplyDocument() == nullptr);
    CheckAnswer(answer, kind);
  }
  return 0;
}
