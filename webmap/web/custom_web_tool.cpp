/*
 * Request sends a GET or a form POST through the owned THttpClient. CheckReply parses reply_ with
 * pugixml and judges it through ParseServiceStatus, keeping the document and status element for
 * callers until FreeReply. Resume starts a worker thread that runs Execute, and the destructor
 * stops that thread and joins it. One time-out value drives both the QTimer and the client's
 * connect and idle limits.
 */
#include "webmap/web/custom_web_tool.h"

#include <QUrl>

#include "webmap/web/service_reply.h"

namespace pv {
namespace {

constexpr const char* kUserAgent =
    "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)";
// Set only for the length of a Post and removed right after it.
constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

}  // namespace

std::string SessionCloseUrl(std::string_view host, std::string_view sessionKey) {
  const QByteArray key = QUrl::toPercentEncoding(
      QString::fromUtf8(sessionKey.data(), static_cast<qsizetype>(sessionKey.size())));
  return "https://" + std::string(host) +
         "/services/service.php?service=auth&api=1.03&call=close&skey=" + key.toStdString();
}

TCustomWebTool::TCustomWebTool(const TWebProxy& proxy)
    : client_(proxy), timer_(std::make_unique<QTimer>()) {
  client_.SetRequestHeader("User-Agent", kUserAgent);
  client_.SetRequestHeader("Accept", "*/*");
  // With the timer as its own context object, the slot runs on the timer's thread and is
  // disconnected when the timer is destroyed.
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] { TimerTick(); });
  // Zero means no idle limit for the client, and libcurl's own connect limit.
  SetTimeout(0);
}

TCustomWebTool::~TCustomWebTool() {
  // Terminate raises the flag that Execute may poll and Abort cuts short a running request; both
  // come before the join so that it need not wait out a whole request.
  if (worker_.joinable()) {
    Terminate();
    Abort();
    worker_.join();
  }
}

void TCustomWebTool::SetTimeout(int milliseconds) {
  timer_->setInterval(milliseconds);
  client_.SetTimeouts(milliseconds, milliseconds);
}

int TCustomWebTool::GetTimeout() const { return timer_->interval(); }

bool TCustomWebTool::Request(const std::string& url, std::string& reply,
                             std::string_view postData, bool post) {
  reply.clear();
  if (!post) return client_.Get(url, reply, replyHeader_);
  client_.SetRequestHeader("Content-Type", kFormContentType);
  const bool ok = client_.Post(url, postData, reply, replyHeader_);
  // An empty value removes the header, so a later GET goes out without a Content-Type.
  client_.SetRequestHeader("Content-Type", "");
  return ok;
}

bool TCustomWebTool::CheckReply() {
  replyDocument_ = std::make_unique<pugi::xml_document>();
  // A reply that is not XML drops the document and clears any earlier error text, which leaves
  // StatusElement null as well.
  if (!replyDocument_->load_buffer(reply_.data(), reply_.size())) {
    FreeReply();
    errorText_.clear();
    return false;
  }
  const std::optional<bool> valid = ReadStatus();
  // A status that cannot be judged drops the document; one that is readable but not valid keeps
  // it, so callers can still see the status element and the error text.
  if (!valid) FreeReply();
  return valid.value_or(false);
}

bool TCustomWebTool::ParseStatus() { return ReadStatus().value_or(false); }

std::optional<bool> TCustomWebTool::ReadStatus() {
  errorText_.clear();
  // Earlier results are cleared first, so a failed read leaves no stale status from a previous
  // reply.
  statusElement_ = {};
  if (!replyDocument_) return std::nullopt;
  const auto status = ParseServiceStatus(*replyDocument_);
  if (!status) return std::nullopt;
  statusElement_ = status->element;
  errorText_ = status->errorText;
  return status->valid;
}

void TCustomWebTool::FreeReply() {
  statusElement_ = {};
  replyDocument_.reset();
}

void TCustomWebTool::Abort() { client_.Abort(); }

bool TCustomWebTool::CloseSession() {
  reply_.clear();
  // The reply of the close request goes into reply_ and replaces any reply text held there.
  if (!Request(SessionCloseUrl(authServiceHost_, sessionKey_), reply_)) return false;
  sessionKey_.clear();
  return true;
}

void TCustomWebTool::Resume() {
  // While a thread object exists, whether running or finished but not yet joined, another Resume
  // does nothing.
  if (worker_.joinable()) return;
  worker_ = std::thread([this] { Execute(); });
}

void TCustomWebTool::WaitFor() {
  if (worker_.joinable()) worker_.join();
}

void TCustomWebTool::TimerTick() { timer_->stop(); }

void TCustomWebTool::DoTimeout() {
  timer_->stop();
  if (OnTimeout) OnTimeout(*this);
}

}  // namespace pv
