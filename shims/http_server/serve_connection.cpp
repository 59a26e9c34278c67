#include "shims/http_server/serve_connection.h"

#include "shims/http_server/connection_io.h"

namespace pv::httpd {
namespace {

bool Send(int socket, const std::string& bytes) {
  return WriteAll(socket, bytes, TClock::now() + std::chrono::seconds(kWriteTimeoutSeconds));
}

TResponse ClosingAnswer(int status) {
  TResponse answer;
  answer.status = status;
  answer.closeConnection = true;
  return answer;
}

// The handler's answer; a handler that throws gets the connection closed.
TResponse AnswerOf(const TRequestHead& head, const TPeer& peer, const THandler& handler) {
  if (head.method != "GET" && head.method != "HEAD") return ClosingAnswer(404);
  const auto fields = TRequestFields::Decode(head, peer);
  if (!fields) return ClosingAnswer(400);
  TResponse answer;
  try {
    handler(fields->View(), answer);
  } catch (...) {
    answer = ClosingAnswer(500);
  }
  return answer;
}

}  // namespace

void ServeConnection(int socket, const TPeer& peer, const THandler& handler, TConnectionState& state) {
  TRequestReader reader(socket);
  for (int served = 1; served <= kKeepAliveMaxRequests; ++served) {
    // A header sent right after the last one is not waited for.
    if (!reader.HasWholeHead() && !state.Waiting()) return;
    switch (reader.ReadHead(TClock::now() + std::chrono::seconds(kRequestHeadSeconds), state)) {
      case THeadRead::Complete:
        break;
      case THeadRead::TooLarge:
        state.Answering(true);
        Send(socket, RefusalBytes(431));
        return;
      case THeadRead::Closed:
      case THeadRead::TimedOut:
        return;
    }
    if (!state.Working()) return;
    const auto head = ParseRequestHead(reader.Head());
    if (!head) {
      // Where this request ends is in doubt, so nothing after it is read.
      state.Answering(true);
      Send(socket, RefusalBytes(400));
      return;
    }
    const TResponse answer = AnswerOf(*head, peer, handler);
    // A body is never read, so what follows it could not be told from a request.
    const bool keepAlive = WantsKeepAlive(*head) && !AnnouncesBody(*head) && !answer.closeConnection &&
                           served < kKeepAliveMaxRequests;
    // Told before the answer goes, so that a client that reconnects on reading
    // it finds its place free, or one that the newcomer may take.
    state.Answering(!keepAlive);
    if (!Send(socket, AnswerBytes(answer, keepAlive, head->http10, head->method == "HEAD")) || !keepAlive) return;
    reader.DropHead();
  }
}

}  // namespace pv::httpd
