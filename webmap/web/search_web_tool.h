#pragma once
// The client of the maker's search service: addresses of a text, the
// address at a point and routes. One search runs at a time on the tool's
// worker thread; its result reaches the handlers on the window thread. A
// search that fails, is cancelled or outlasts its time-out delivers nothing
// and ends through OnTimeout instead.
#include <QObject>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "webmap/web/custom_web_tool.h"
#include "webmap/web/search_request.h"
#include "webmap/web/search_results.h"

namespace pv {

// Used when no setting gives another time-out.
inline constexpr int kDefaultSearchTimeoutMs = 30000;
// A longer answer fails the search: what comes in is held in memory whole.
inline constexpr std::size_t kMaxSearchReplyBytes = 8 * 1024 * 1024;

class TSearchWebTool : public TCustomWebTool {
 public:
  // A null result: the service's answer held nothing usable (see LastError).
  using TAddressHandler = std::function<void(std::unique_ptr<TSearchResultList>)>;
  using TRouteHandler = std::function<void(std::unique_ptr<TRouteSearchResult>)>;
  using TPointHandler = std::function<void(std::unique_ptr<TSearchResult>)>;

  // Create on the window thread. timeoutMs: how long a search may take (0 or
  // less: the default).
  TSearchWebTool(TSearchService service, int timeoutMs, const TWebProxy& proxy = {});
  ~TSearchWebTool() override;

  const TSearchService& Service() const { return service_; }
  bool Available() const { return !service_.baseAddress.empty(); }
  bool Running() const { return running_; }

  // False when a search runs, a text is empty or there is no service.
  bool FindAddress(const std::string& text);
  bool FindRoute(const std::string& from, const std::string& to);
  // The address at a point; seconds of 0 or less take the tool's time-out.
  bool FindAddressAt(int seconds, TPointHandler handler, double latitude, double longitude);
  // The running search delivers nothing and ends through OnTimeout.
  void Cancel();

  // Why the last search gave no result, in the user's words; empty after a result.
  const std::string& LastError() const { return lastError_; }

  // The place that address searches look in; empty: anywhere.
  std::string DefaultPlace;
  // Without a handler a result is dropped.
  TAddressHandler OnAddressFound;
  TRouteHandler OnRouteFound;

 protected:
  void Execute() override;
  void TimerTick() override;

 private:
  struct TOutcome;
  bool Start(TSearchRequest request, int timeoutMs);
  void Finish(const std::shared_ptr<TOutcome>& outcome);
  void Deliver(TOutcome& outcome);

  TSearchService service_;
  int timeoutMs_;
  // Window thread only.
  bool running_ = false;
  bool cancelled_ = false;
  bool timedOut_ = false;
  std::string lastError_;
  TPointHandler pointHandler_;
  // Read by the worker once started.
  TSearchRequest request_;
  std::atomic<bool> stop_{false};
  // Receives the worker's finish on the window thread; gone with the tool.
  std::unique_ptr<QObject> receiver_;
};

}  // namespace pv
