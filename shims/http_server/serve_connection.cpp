#include "shims/http_server/serve_connection.h"

#include "shims/http_server/connection_io.h"

namespace pv::httpd {
namespace {

bool Send(int socket, const std::string& bytes) {
  return WriteAll(socket, bytes, TClock::now() + std::chrono::seconds(kWriteTimeoutSeconds));
}

// The handler's answer; a handler that throws gets the connection closed.
TResponse AnswerOf(const TRequestHead& head, const TPeer& peer, const THandler& handler) {
  TResponse answer;
  if (head.method != "GET" && head.method != "HEAD") {
    answer.closeConnection = true;
    return answer;
  }
  try {
    const TRequestFields fields(head, peer);
    handler(fields.View(), answer);
  } catch (...) {
    answer = TResponse{};
    answer.status = 500;
    answer.closeConnection = true;
  }
  return answer;
}

}  // namespace

void ServeConnection(int socket, const TPeer& peer, const THandler& handler) {
  TRequestReader reader(socket);
  for (int served = 1; served <= kKeepAliveMaxRequests; ++served) {
    switch (reader.ReadHead(TClock::now() + std::chrono::seconds(kRequestHeadSeconds))) {
      case THeadRead::Complete:
        break;
      case THeadRead::TooLarge:
        Send(socket, RefusalBytes(431));
        return;
      case THeadRead::Closed:
      case THeadRead::TimedOut:
        return;
    }
    const auto head = ParseRequestHead(reader.Head());
    if (!head) {
      Send(socket, RefusalBytes(400));
      return;
    }
    const TResponse answer = AnswerOf(*head, peer, handler);
    // A body is never read, so what follows it could not be told from a request.
    const bool keepAlive = WantsKeepAlive(*head) && !AnnouncesBody(*head) && !answer.closeConnection &&
                           served < kKeepAliveMaxRequests;
    if (!Send(socket, AnswerBytes(answer, keepAlive, head->http10, head->method == "HEAD")) || !keepAlive) return;
    reader.DropHead();
  }
}

}  // namespace pv::httpd
