/*
 * Turns a parsed request head into the decoded path and parameters the handler sees, and builds
 * the bytes of an answer or a refusal. TRequestFields refers to the head and peer it was made
 * from, so its View is valid only while both live. AnswerBytes writes the status line, the
 * caller's header fields, Content-Type, Content-Length and Connection, then the body unless the
 * request was HEAD.
 */
#include "shims/http_server/request_exchange.h"

#include <utility>

namespace pv::httpd {
namespace {

const char* ReasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // Unlisted statuses get a generic reason: 204 reads "OK", 502 reads "Error".
    default: return status < 400 ? "OK" : "Error";
  }
}

// A line break inside a field would start a field or a body of its own.
bool IsSafeField(const std::string& text) { return text.find_first_of("\r\n") == std::string::npos; }

void AddField(std::string& bytes, std::string_view name, std::string_view value) {
  bytes.append(name).append(": ").append(value).append("\r\n");
}

}  // namespace

std::optional<TRequestFields> TRequestFields::Decode(const TRequestHead& head, const TPeer& peer) {
  const std::string_view target = head.target;
  const auto query = target.find('?');
  // The path keeps '+'; the query after the first '?' turns it into a blank. A bad escape in
  // either refuses the request.
  auto path = PercentDecoded(target.substr(0, query), false);
  auto params = DecodedQuery(query == std::string_view::npos ? std::string_view() : target.substr(query + 1));
  if (!path || !params) return std::nullopt;
  TRequestFields fields(head, peer);
  fields.path_ = std::move(*path);
  fields.params_ = std::move(*params);
  return fields;
}

TRequestView TRequestFields::View() const {
  TRequestView view{head_->method, path_, {}, head_->fields};
  view.params.reserve(params_.size());
  // These views point into params_, so the view must not outlive these fields.
  for (const auto& [name, value] : params_) view.params.emplace_back(name, value);
  // Appended after the client's own fields, in this order.
  view.headers.emplace_back("REMOTE_ADDR", peer_->address);
  view.headers.emplace_back("REMOTE_PORT", peer_->port);
  return view;
}

std::string AnswerBytes(const TResponse& answer, bool keepAlive, bool http10, bool headOnly) {
  std::string bytes = "HTTP/1.1 " + std::to_string(answer.status) + " " + ReasonOf(answer.status) + "\r\n";
  for (const auto& [name, value] : answer.headers)
    if (IsSafeField(name) && IsSafeField(value)) AddField(bytes, name, value);
  const bool closing = !keepAlive || answer.closeConnection;
  // A closing answer sends no body whatever answer.body holds, so its Content-Length is 0.
  const std::string_view body = answer.closeConnection ? std::string_view() : std::string_view(answer.body);
  if (answer.closeConnection) {
    AddField(bytes, "Content-Type", "text/plain");
  } else if (!answer.contentType.empty() && IsSafeField(answer.contentType)) {
    AddField(bytes, "Content-Type", answer.contentType);
  }
  // Stays the body's size for HEAD, where the body itself is left out below.
  AddField(bytes, "Content-Length", std::to_string(body.size()));
  if (closing) {
    AddField(bytes, "Connection", "close");
  } else if (http10) {
    AddField(bytes, "Connection", "keep-alive");
  }
  bytes += "\r\n";
  if (!headOnly) bytes.append(body);
  return bytes;
}

std::string RefusalBytes(int status) {
  TResponse refusal;
  refusal.status = status;
  refusal.closeConnection = true;
  if (status == 503) refusal.headers.emplace_back("Retry-After", "1");
  // A refusal always carries "Connection: close" and an empty text/plain body.
  return AnswerBytes(refusal, false, false, false);
}

}  // namespace pv::httpd
