/*
 * Runs every request over one reused easy handle. Perform sets the handle's options and gathers
 * the request headers into a curl_slist. It routes body bytes to AppendBody, header lines to
 * AppendHeader and progress calls to Progress, which checks the abort request, the stop flag and
 * the idle limit. After the transfer Perform takes pointers to its locals back off the handle and
 * turns the outcome into LastError text. Curl() assumes CurlApi succeeded, which holds because it
 * is used only where a handle exists.
 */
#include "webmap/web/http_client.h"

#include "platform/ascii_text.h"
#include "webmap/web/curl_library.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace pv {
namespace {

using Clock = std::chrono::steady_clock;

// Strips blanks, tabs and line ends from both ends; header lines arrive ending in CR LF.
std::string_view Trimmed(std::string_view text) { return platform::Trimmed(text, " \t\r\n"); }

// The loaded library; only called where a client handle exists, which means it loaded.
const TCurlApi& Curl() { return *CurlApi(); }

struct SlistDeleter {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
};
using SlistPtr = std::unique_ptr<curl_slist, SlistDeleter>;

struct BodySink {
  std::string* body;
  std::size_t maxBytes;  // 0: no limit
  // Set when a chunk would push the body past maxBytes, so Perform can tell this write error from
  // others.
  bool tooLarge = false;
};

size_t AppendBody(char* data, size_t size, size_t count, void* target) {
  auto& sink = *static_cast<BodySink*>(target);
  const size_t bytes = size * count;
  // The check comes before appending, so the body never exceeds maxBytes: with a limit of 100 and
  // 90 bytes held, a 20-byte chunk is refused and the body stays at 90.
  if (sink.maxBytes > 0 && sink.body->size() + bytes > sink.maxBytes) {
    sink.tooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  sink.body->append(data, bytes);
  return bytes;
}

// A status line starts a new header block (a redirect or an interim reply
// replaces what came before); other lines are "Name: value".
size_t AppendHeader(char* data, size_t size, size_t count, void* target) {
  auto& header = *static_cast<THttpReplyHeader*>(target);
  const std::string_view line(data, size * count);
  if (line.starts_with("HTTP/")) {
    // Clearing at each status line keeps only the last response: after a 301 and then a 200, the
    // fields hold only those of the 200.
    header.Clear();
    const auto blank = line.find(' ');
    if (blank != std::string_view::npos) {
      const std::string_view rest = line.substr(blank + 1);
      // For "HTTP/1.1 200 OK" the text after the first blank starts with "200", which from_chars
      // reads; text that is not a number leaves statusCode at 0.
      std::from_chars(rest.data(), rest.data() + rest.size(), header.statusCode);
    }
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    // Name and value are trimmed; repeated names are kept in arrival order, so Value finds the
    // first. Lines without a colon, such as the blank line that ends the block, are skipped.
    header.fields.emplace_back(std::string(Trimmed(line.substr(0, colon))),
                               std::string(Trimmed(line.substr(colon + 1))));
  }
  // Returning the full size tells libcurl that every header byte was taken; a smaller count would
  // end the transfer.
  return size * count;
}

}  // namespace

void THttpReplyHeader::Clear() {
  statusCode = 0;
  fields.clear();
}

// A linear search, so when a header repeats the first one wins.
std::string THttpReplyHeader::Value(std::string_view name) const {
  for (const auto& [fieldName, value] : fields)
    if (platform::EqualsNoCase(fieldName, name)) return value;
  return {};
}

// Per-request state that Progress updates and Perform reads after the transfer; it lives on
// Perform's stack.
struct THttpClient::Transfer {
  THttpClient* client;
  Clock::time_point lastActivity;
  // The byte counts last seen; any change in them resets lastActivity.
  long long downloaded = 0;
  long long uploaded = 0;
  bool aborted = false;
  bool timedOut = false;
};

THttpClient::THttpClient(const TWebProxy& proxy) : proxy_(proxy) {}

void THttpClient::MakeHandle() {
  // Called at every request, so a failed attempt is tried again next time; proxy settings are
  // applied only when the handle is made.
  if (handle_ || !CurlApi()) return;
  handle_ = Curl().easy_init();
  if (!handle_) return;
  if (!proxy_.server.empty()) {
    Curl().easy_setopt(handle_, CURLOPT_PROXY, proxy_.server.c_str());
    long port = 0;
    // from_chars leaves port at 0 when the text is not a number, and only 1 to 65535 is passed on.
    std::from_chars(proxy_.port.data(), proxy_.port.data() + proxy_.port.size(), port);
    if (port > 0 && port < 65536) Curl().easy_setopt(handle_, CURLOPT_PROXYPORT, port);
    if (!proxy_.userName.empty()) {
      Curl().easy_setopt(handle_, CURLOPT_PROXYUSERNAME, proxy_.userName.c_str());
      Curl().easy_setopt(handle_, CURLOPT_PROXYPASSWORD, proxy_.password.c_str());
    }
  }
}

THttpClient::~THttpClient() {
  if (handle_) Curl().easy_cleanup(handle_);
}

void THttpClient::SetRequestHeader(const std::string& name, const std::string& value) {
  // Names compare without regard to case, so "accept" replaces "Accept"; the map then keeps the
  // spelling last given.
  std::erase_if(requestHeaders_, [&](const auto& entry) { return platform::EqualsNoCase(entry.first, name); });
  if (!value.empty()) requestHeaders_.emplace(name, value);
}

std::string THttpClient::RequestHeader(const std::string& name) const {
  for (const auto& [headerName, value] : requestHeaders_)
    if (platform::EqualsNoCase(headerName, name)) return value;
  return {};
}

void THttpClient::SetTimeouts(int connectMs, int idleMs) {
  // Negative values become 0, which means no limit.
  connectTimeoutMs_ = std::max(connectMs, 0);
  idleTimeoutMs_ = std::max(idleMs, 0);
}

bool THttpClient::Get(const std::string& url, std::string& body, THttpReplyHeader& header) {
  return Perform(url, nullptr, body, header);
}

bool THttpClient::Post(const std::string& url, std::string_view data, std::string& body,
                       THttpReplyHeader& header) {
  return Perform(url, &data, body, header);
}

int THttpClient::Progress(void* data, long long, long long downloaded, long long,
                          long long uploaded) {
  auto& transfer = *static_cast<Transfer*>(data);
  const auto now = Clock::now();
  const std::atomic<bool>* stopFlag = transfer.client->stopFlag_;
  // The abort request and the stop flag are polled on libcurl's progress calls; returning non-zero
  // makes libcurl end the transfer.
  if (transfer.client->abortRequested_.load() || (stopFlag && stopFlag->load())) {
    transfer.aborted = true;
    return 1;
  }
  // Any change in bytes moved counts as activity, and idle time is measured from the last change
  // or from the start.
  if (downloaded != transfer.downloaded || uploaded != transfer.uploaded) {
    transfer.downloaded = downloaded;
    transfer.uploaded = uploaded;
    transfer.lastActivity = now;
  } else if (transfer.client->idleTimeoutMs_ > 0 &&
             now - transfer.lastActivity >
                 std::chrono::milliseconds(transfer.client->idleTimeoutMs_)) {
    transfer.timedOut = true;
    return 1;
  }
  return 0;
}

bool THttpClient::Perform(const std::string& url, const std::string_view* postData,
                          std::string& body, THttpReplyHeader& header) {
  MakeHandle();
  // The reset comes first so that an Abort from before this request does not cancel it; an Abort
  // made after this point still reaches Progress.
  abortRequested_.store(false);
  header.Clear();
  lastError_.clear();
  replyTooLarge_ = false;
  if (!handle_) {
    lastError_ = "the HTTP client could not be created";
    return false;
  }
  // A raised stop flag fails the request before any connection is made.
  if (stopFlag_ && stopFlag_->load()) {
    lastError_ = "the request was aborted";
    return false;
  }

  SlistPtr headers;
  for (const auto& [name, value] : requestHeaders_) {
    const std::string line = name + ": " + value;
    // release passes ownership of the list to slist_append, and reset takes back the head it
    // returns.
    headers.reset(Curl().slist_append(headers.release(), line.c_str()));
  }
  // Only the headers set here go out: libcurl would add its own Accept and Expect.
  if (RequestHeader("Accept").empty()) headers.reset(Curl().slist_append(headers.release(), "Accept:"));
  headers.reset(Curl().slist_append(headers.release(), "Expect:"));

  // lastActivity starts now, so idle time counts from the start, connecting included.
  Transfer transfer{this, Clock::now()};
  BodySink sink{&body, maxBodyBytes_};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* curl = handle_;
  Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Limiting the protocols for redirects too keeps a Location header from leading to any scheme
  // but http and https.
  Curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // Stops libcurl from using signals for its time-outs, which requests on worker threads need.
  Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());
  // A value of 0 leaves libcurl's default connect limit in force.
  Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs_);
  Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
  Curl().easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &AppendHeader);
  Curl().easy_setopt(curl, CURLOPT_HEADERDATA, &header);
  Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &THttpClient::Progress);
  Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  if (postData) {
    Curl().easy_setopt(curl, CURLOPT_POST, 1L);
    Curl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postData->size()));
    // COPYPOSTFIELDS makes libcurl copy the data, so postData need not outlive the call; the size
    // set just before lets a body hold zero bytes.
    Curl().easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, postData->empty() ? "" : postData->data());
  } else {
    // Resets the method on the reused handle after an earlier POST.
    Curl().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = Curl().easy_perform(curl);
  // The list and the buffer die with this call: the handle must not keep them.
  Curl().easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
  Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
  // The progress, body and header targets are locals as well and are taken off the handle the same
  // way.
  Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, nullptr);
  Curl().easy_setopt(curl, CURLOPT_WRITEDATA, nullptr);
  Curl().easy_setopt(curl, CURLOPT_HEADERDATA, nullptr);

  if (code != CURLE_OK) {
    // When a request was aborted, its write error is reported as the abort and not as a reply that
    // was too large.
    replyTooLarge_ = sink.tooLarge && !transfer.aborted;
    // The order picks the most specific reason: abort, then size, then idle time-out, then
    // libcurl's own message.
    if (transfer.aborted)
      lastError_ = "the request was aborted";
    else if (sink.tooLarge)
      lastError_ = "the reply is larger than " + std::to_string(maxBodyBytes_) + " bytes";
    else if (transfer.timedOut)
      lastError_ = "the request timed out";
    else
      lastError_ = errorBuffer[0] ? errorBuffer : Curl().easy_strerror(code);
    return false;
  }
  long status = 0;
  Curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // The code libcurl reports replaces the one AppendHeader parsed and belongs to the last reply
  // after redirects.
  header.statusCode = status;
  // A status of 400 or more fails even though the body arrived; a 3xx that was not followed counts
  // as success.
  if (status >= 400) {
    lastError_ = "HTTP status " + std::to_string(status);
    return false;
  }
  return true;
}

}  // namespace pv
