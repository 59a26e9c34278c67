#pragma once
// The life of one accepted connection on its own thread: request after
// request (kept alive as HTTP/1.1 does by default), each header read within
// kRequestHeadSeconds, each GET or HEAD answered by the handler. The thread
// tells the owner of the connection what it is doing, so that the owner may
// close a connection that only waits when a newcomer needs its place.
#include "shims/http_server/http_server.h"
#include "shims/http_server/request_exchange.h"

namespace pv::httpd {

// Requests on one kept-alive connection before the server closes it.
inline constexpr int kKeepAliveMaxRequests = 100;
// How long an answer may wait for the client to take it.
inline constexpr int kWriteTimeoutSeconds = 5;

// What the connection's thread reports to the connection's owner.
class TConnectionState {
 public:
  virtual ~TConnectionState() = default;
  // The thread waits for a request's header: the connection's first one, or
  // (keptAlive) the next one after an answer.
  virtual void Waiting(bool keptAlive) = 0;
  // A whole header has come; false when the owner has closed the connection
  // meanwhile, which then gets no answer.
  virtual bool Working() = 0;
  // The answer about to be sent is the connection's last.
  virtual void Closing() = 0;
};

// Returns when the connection is to be closed; the socket stays the caller's.
void ServeConnection(int socket, const TPeer& peer, const THandler& handler, TConnectionState& state);

}  // namespace pv::httpd
