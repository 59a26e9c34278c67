#pragma once
// The life of one accepted connection on its own thread: request after
// request (kept alive as HTTP/1.1 does by default), each header read within
// kRequestHeadSeconds, each GET or HEAD answered by the handler. The thread
// tells the owner of the connection what it is doing, so that the owner may
// close a connection that only waits when a newcomer needs its place.
#include "shims/http_server/connection_io.h"
#include "shims/http_server/http_server.h"
#include "shims/http_server/request_exchange.h"

namespace pv::httpd {

// Requests on one kept-alive connection before the server closes it.
inline constexpr int kKeepAliveMaxRequests = 100;
// How long an answer may wait for the client to take it.
inline constexpr int kWriteTimeoutSeconds = 5;

// What the connection's thread reports to the connection's owner, besides
// each taking of the client's bytes.
class TConnectionState : public TTakingObserver {
 public:
  // The thread waits for a request's header: the connection's first one, or
  // the next one after an answer. False when the owner has taken the
  // connection's place meanwhile: it is then to be closed.
  virtual bool Waiting() = 0;
  // A whole header has come; false when the owner has closed the connection
  // meanwhile, which then gets no answer.
  virtual bool Working() = 0;
  // An answer is about to be sent: the connection's last (it stops counting
  // towards its client at once), or one after which the connection waits for
  // the next request (the owner may take its place meanwhile, and the
  // connection then closes once the answer has gone).
  virtual void Answering(bool last) = 0;
};

// Returns when the connection is to be closed; the socket stays the caller's.
void ServeConnection(int socket, const TPeer& peer, const THandler& handler, TConnectionState& state);

}  // namespace pv::httpd
