#pragma once
// The life of one accepted connection on its own thread: request after
// request (kept alive as HTTP/1.1 does by default), each header read within
// kRequestHeadSeconds, each GET or HEAD answered by the handler.
#include "shims/http_server/http_server.h"
#include "shims/http_server/request_exchange.h"

namespace pv::httpd {

// Requests on one kept-alive connection before the server closes it.
inline constexpr int kKeepAliveMaxRequests = 100;
// How long an answer may wait for the client to take it.
inline constexpr int kWriteTimeoutSeconds = 5;

// Returns when the connection is to be closed; the socket stays the caller's.
void ServeConnection(int socket, const TPeer& peer, const THandler& handler);

}  // namespace pv::httpd
