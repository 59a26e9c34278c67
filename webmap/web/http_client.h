#pragma once
// An HTTP client over one libcurl easy handle: browser-like request headers,
// connect and idle time-outs, redirects over http and https only, and an
// abort that another thread may call while a request runs. The handle, and
// libcurl with it, is made by the first request: clients made at start-up
// that have nothing to fetch yet load nothing.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "webmap/web/web_proxy.h"

namespace pv {

struct THttpReplyHeader {
  long statusCode = 0;
  // Header lines of the last reply (after redirects), names as sent.
  std::vector<std::pair<std::string, std::string>> fields;

  void Clear();
  // The first field of that name, compared without regard to case; empty when none.
  std::string Value(std::string_view name) const;
};

class THttpClient {
 public:
  explicit THttpClient(const TWebProxy& proxy = {});
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  // An empty value removes the header from the requests. Requests carry only
  // the headers set here (besides Host and what the body needs).
  void SetRequestHeader(const std::string& name, const std::string& value);
  std::string RequestHeader(const std::string& name) const;
  void ClearRequestHeaders() { requestHeaders_.clear(); }

  // Connect time-out and the longest a request may go without any data
  // moving. 0 or less: no idle limit, and libcurl's own connect limit.
  void SetTimeouts(int connectMs, int idleMs);
  // The longest body a reply may have; a longer one fails the request. 0: no limit.
  void SetMaxBodyBytes(std::size_t bytes) { maxBodyBytes_ = bytes; }

  // True on a reply with a status below 400. The body gets whatever arrived,
  // also on failure.
  bool Get(const std::string& url, std::string& body, THttpReplyHeader& header);
  bool Post(const std::string& url, std::string_view data, std::string& body,
            THttpReplyHeader& header);

  // Cuts short the request that runs now; safe from any thread.
  void Abort() { abortRequested_.store(true); }
  // Requests are cut short, or not begun, while the flag is raised; the flag
  // must outlive the requests made from now on (null: none).
  void SetStopFlag(const std::atomic<bool>* flag) { stopFlag_ = flag; }
  // Why the last request failed; empty after a success.
  const std::string& LastError() const { return lastError_; }
  // Whether the last request failed because its reply outgrew SetMaxBodyBytes.
  bool ReplyTooLarge() const { return replyTooLarge_; }

 private:
  struct Transfer;
  // Makes the handle when there is none yet; it stays null when libcurl or
  // the handle cannot be had.
  void MakeHandle();
  bool Perform(const std::string& url, const std::string_view* postData, std::string& body,
               THttpReplyHeader& header);
  static int Progress(void* transfer, long long downloadTotal, long long downloaded,
                      long long uploadTotal, long long uploaded);

  void* handle_ = nullptr;
  std::map<std::string, std::string> requestHeaders_;
  long connectTimeoutMs_ = 0;
  long idleTimeoutMs_ = 0;
  TWebProxy proxy_;  // for the handle, made at the first request
  std::size_t maxBodyBytes_ = 0;
  std::atomic<bool> abortRequested_{false};
  const std::atomic<bool>* stopFlag_ = nullptr;
  std::string lastError_;
  bool replyTooLarge_ = false;
};

}  // namespace pv
