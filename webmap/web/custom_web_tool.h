#pragma once
// Base of the program's clients of the maker's XML web services: one HTTP
// client with browser-like headers, the reply of the last request, the
// status check of a service reply, a time-out timer on the window thread and
// an optional worker thread that a child starts for its own Execute.
#include <pugixml.hpp>

#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "webmap/web/http_client.h"
#include "webmap/web/web_proxy.h"

namespace pv {

// The host of the maker's authentication service, until a setting names another.
inline constexpr const char* kDefaultAuthServiceHost = "auth.varnek.invalid";

class TCustomWebTool {
 public:
  // Create on the window thread: the time-out timer ticks there.
  explicit TCustomWebTool(const TWebProxy& proxy = {});
  virtual ~TCustomWebTool();
  TCustomWebTool(const TCustomWebTool&) = delete;
  TCustomWebTool& operator=(const TCustomWebTool&) = delete;

  // The timer's interval and the client's connect and idle time-outs.
  void SetTimeout(int milliseconds);
  int GetTimeout() const;

  // GET, or with post a POST of postData as a form; the reply goes into reply
  // (emptied first) and ReplyHeader(). False when the request fails for any
  // reason; reply then holds whatever had arrived.
  bool Request(const std::string& url, std::string& reply, std::string_view postData = {},
               bool post = false);

  // Whether ReplyStream() holds a valid service answer. After true the reply
  // document and the status element stay until FreeReply.
  bool CheckReply();
  // The status check of the held document; see service_reply.h.
  bool ParseStatus();
  void FreeReply();

  // Cuts short the request that runs now; safe from any thread.
  void Abort();

  // Closes the service session over https; the key is cleared only when the
  // request succeeds.
  bool CloseSession();

  std::string& ReplyStream() { return reply_; }
  const THttpReplyHeader& ReplyHeader() const { return replyHeader_; }
  const pugi::xml_document* ReplyDocument() const { return replyDocument_.get(); }
  pugi::xml_node StatusElement() const { return statusElement_; }
  const std::string& ErrorText() const { return errorText_; }

  const std::string& SessionKey() const { return sessionKey_; }
  void SetSessionKey(std::string key) { sessionKey_ = std::move(key); }
  const std::string& AuthServiceHost() const { return authServiceHost_; }
  void SetAuthServiceHost(std::string host) { authServiceHost_ = std::move(host); }

  std::function<void(TCustomWebTool&)> OnTimeout;

  // The worker thread: Resume runs Execute on it once; WaitFor joins it.
  // A child that resumes must WaitFor in its own destructor.
  void Resume();
  void WaitFor();
  void Terminate() { terminated_.store(true); }
  bool Terminated() const { return terminated_.load(); }
  QTimer& Timer() { return *timer_; }

 protected:
  virtual void Execute() {}
  virtual void TimerTick();
  virtual void DoTimeout();
  THttpClient& HttpClient() { return client_; }

 private:
  // Nothing when the held document cannot be judged (none, no root, a code
  // that is no number).
  std::optional<bool> ReadStatus();

  THttpClient client_;
  THttpReplyHeader replyHeader_;
  std::unique_ptr<QTimer> timer_;
  std::string errorText_;
  std::string reply_;
  std::unique_ptr<pugi::xml_document> replyDocument_;
  pugi::xml_node statusElement_;
  std::string sessionKey_;
  std::string authServiceHost_ = kDefaultAuthServiceHost;
  std::atomic<bool> terminated_{false};
  std::thread worker_;
};

// "https://" + host + the session-close path, the key escaped for a query.
std::string SessionCloseUrl(std::string_view host, std::string_view sessionKey);

}  // namespace pv
