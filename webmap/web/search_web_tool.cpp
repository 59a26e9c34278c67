/*
 * A search runs in three steps. First a Find method calls Start on the window thread, which resets
 * the per-search state, resumes the worker and starts the timer that bounds the whole search. Next
 * Execute, on the worker, sends the request, reads the answer and queues Finish onto receiver_.
 * Finally Finish, back on the window thread, sets LastError and either ends through DoTimeout or
 * lets Deliver pass the result to the handler of the request's kind. Cancel and TimerTick set
 * stop_ and abort the request so that the worker stops early, and they leave cancelled_ or
 * timedOut_ for Finish to read.
 */
#include "webmap/web/search_web_tool.h"

#include "webmap/web/search_answer.h"

#include <QMetaObject>

#include <utility>

namespace pv {
namespace {

// The texts LastError gives the user; kRefused gets either a full stop or the service's own reason
// appended.
constexpr char kNoAnswer[] = "Сервис поиска недоступен.";
constexpr char kTimedOut[] = "Сервис поиска не ответил вовремя.";
constexpr char kRefused[] = "Сервис поиска отказал";
constexpr char kBadReply[] = "Ответ сервиса поиска не удалось прочитать.";
constexpr char kTooLarge[] = "Ответ сервиса поиска слишком велик.";
constexpr char kNothingFound[] = "Ничего не найдено.";
constexpr char kCancelled[] = "Поиск отменён.";

}  // namespace

// What the worker found, handed to the window thread.
struct TSearchWebTool::TOutcome {
  TSearchKind kind = TSearchKind::Address;
  bool requested = false;  // an answer came
  bool tooLarge = false;   // or it outgrew kMaxSearchReplyBytes
  TSearchAnswer answer;
};

TSearchWebTool::TSearchWebTool(TSearchService service, int timeoutMs, const TWebProxy& proxy)
    : TCustomWebTool(proxy),
      service_(std::move(service)),
      timeoutMs_(timeoutMs > 0 ? timeoutMs : kDefaultSearchTimeoutMs),
      receiver_(std::make_unique<QObject>()) {
  SetTimeout(timeoutMs_);
  // The timer bounds the whole search; the client bounds only the connect.
  HttpClient().SetTimeouts(timeoutMs_, 0);
  HttpClient().SetStopFlag(&stop_);
  HttpClient().SetMaxBodyBytes(kMaxSearchReplyBytes);
}

TSearchWebTool::~TSearchWebTool() {
  // The stop flag and Abort end a running request first, so WaitFor does not sit out the rest of
  // the time-out before members the worker reads are destroyed.
  stop_.store(true);
  Abort();
  WaitFor();
}

bool TSearchWebTool::FindAddress(const std::string& text) {
  if (running_ || text.empty()) return false;
  TSearchRequest request;
  request.kind = TSearchKind::Address;
  request.query = text;
  request.place = DefaultPlace;
  return Start(std::move(request), timeoutMs_);
}

bool TSearchWebTool::FindRoute(const std::string& from, const std::string& to) {
  if (running_ || from.empty() || to.empty()) return false;
  TSearchRequest request;
  request.kind = TSearchKind::Route;
  request.from = from;
  request.to = to;
  return Start(std::move(request), timeoutMs_);
}

bool TSearchWebTool::FindAddressAt(int seconds, TPointHandler handler, double latitude, double longitude) {
  if (running_) return false;
  TSearchRequest request;
  request.kind = TSearchKind::AddressAt;
  request.query = PointQuery(longitude, latitude);
  // The time-out is given in seconds here: 5 gives 5000 ms, while 0 or less falls back to
  // timeoutMs_.
  if (!Start(std::move(request), seconds > 0 ? seconds * 1000 : timeoutMs_)) return false;
  // This is set only after Start, because Start clears pointHandler_.
  pointHandler_ = std::move(handler);
  return true;
}

bool TSearchWebTool::Start(TSearchRequest request, int timeoutMs) {
  if (running_ || !Available()) return false;
  // The worker must be idle before request_ and the flags are overwritten, since it reads
  // request_.
  WaitFor();  // the last search's thread has finished its work
  running_ = true;
  cancelled_ = false;
  timedOut_ = false;
  lastError_.clear();
  pointHandler_ = nullptr;
  // This is cleared after the wait so that a stop left over from the last search cannot abort the
  // new one.
  stop_.store(false);
  request_ = std::move(request);
  Resume();
  Timer().start(timeoutMs);
  return true;
}

void TSearchWebTool::Cancel() {
  Timer().stop();
  cancelled_ = true;
  stop_.store(true);
  Abort();
}

void TSearchWebTool::TimerTick() {
  Timer().stop();
  if (!running_) return;
  timedOut_ = true;
  stop_.store(true);
  Abort();
}

void TSearchWebTool::Execute() {
  auto outcome = std::make_shared<TOutcome>();
  outcome->kind = request_.kind;
  outcome->requested = Request(SearchRequestUrl(service_, request_), ReplyStream());
  outcome->tooLarge = HttpClient().ReplyTooLarge();
  if (outcome->requested) outcome->answer = ReadSearchAnswer(*this, request_.kind);
  // Finish is queued to receiver_, so it runs on the thread that owns receiver_ and not on the
  // worker; the shared_ptr keeps the outcome alive until then.
  QMetaObject::invokeMethod(receiver_.get(), [this, outcome] { Finish(outcome); }, Qt::QueuedConnection);
}

void TSearchWebTool::Finish(const std::shared_ptr<TOutcome>& outcome) {
  Timer().stop();
  // The queued call can arrive before the worker has fully returned from Execute, so this wait
  // finishes that.
  WaitFor();
  running_ = false;
  if (!outcome->requested || cancelled_ || timedOut_) {
    // Cancelling outranks a time-out, which outranks an oversized reply; a plain failed request
    // gives kNoAnswer.
    lastError_ = cancelled_ ? kCancelled : timedOut_ ? kTimedOut : outcome->tooLarge ? kTooLarge : kNoAnswer;
    pointHandler_ = nullptr;
    DoTimeout();
    return;
  }
  const TSearchAnswer& answer = outcome->answer;
  if (answer.refused)
    lastError_ = answer.refusal.empty() ? std::string(kRefused) + '.' : std::string(kRefused) + ": " + answer.refusal;
  else if (!answer.checked || !answer.parsed)
    lastError_ = kBadReply;
  else if (!answer.addresses && !answer.point && !answer.route)
    lastError_ = kNothingFound;
  // Even when lastError_ is set, the handler is still called, with a null result.
  Deliver(*outcome);
}

void TSearchWebTool::Deliver(TOutcome& outcome) {
  switch (outcome.kind) {
    case TSearchKind::Address:
      if (OnAddressFound) OnAddressFound(std::move(outcome.answer.addresses));
      break;
    case TSearchKind::Route:
      if (OnRouteFound) OnRouteFound(std::move(outcome.answer.route));
      break;
    case TSearchKind::AddressAt:
      // The handler is cleared before it is called, so the handler may start a new point search.
      if (const TPointHandler handler = std::exchange(pointHandler_, nullptr)) handler(std::move(outcome.answer.point));
      break;
  }
}

}  // namespace pv
