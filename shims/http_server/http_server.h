#pragma once
// The local tile server's HTTP transport: a library beside the program
// (liblocal_http_server.so), loaded when the server first starts. It listens,
// reads requests and writes answers; what a request is answered with is the
// caller's. Both sides are built together with the same compiler and
// standard library, so the records below may hold standard types.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv::httpd {

// The library's file name and its one entry point, an extern "C" function
// without arguments that returns a new TServer (the caller owns it). The
// entry point's number changes with TServer's table of functions, so that a
// library of another build is refused rather than called amiss.
inline constexpr char kLibraryFileName[] = "liblocal_http_server.so";
inline constexpr char kFactoryName[] = "local_http_server_create_v2";

// Open connections of one server, each served by a thread of its own: well
// above what the clients of a local network open together. When they are
// all taken, the connection that has waited longest for a request is closed
// to make room; a newcomer is answered 503 and closed only when every
// connection is busy with a request.
inline constexpr std::size_t kMaxConnections = 512;
// Open connections from one client address, so that one client cannot take
// the threads of the others. A further one takes the place of that client's
// connection that has waited longest for request bytes (its first request's
// or its next one's), and is answered 503 and closed only when all of them
// are busy with a request. A connection stops counting as soon as its last
// answer is on its way.
inline constexpr std::size_t kMaxConnectionsPerPeer = 32;
// How long a connection thread stays without a connection to serve before it
// retires, taking what it keeps per thread (its upstream connections) along.
inline constexpr int kIdleThreadSeconds = 10;
// How long a client may take to send a request's header, counted from when
// the server starts waiting for it (a kept-alive connection idles as long).
inline constexpr int kRequestHeadSeconds = 5;

// Name and value, in the order they came.
using TField = std::pair<std::string_view, std::string_view>;

// One request, valid while the handler runs. Header fields include what the
// transport adds of its own (the client's address and port).
struct TRequestView {
  std::string_view method;
  std::string_view path;
  std::vector<TField> params;   // the query's parameters, decoded, in the order they came
  std::vector<TField> headers;  // the header fields
};

struct TResponse {
  int status = 404;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::string contentType;  // empty: no Content-Type field
  // Sent with an empty text/plain body and "Connection: close" (body and
  // content type aside); the connection then ends, so that its worker is
  // free at once.
  bool closeConnection = false;
};

using THandler = std::function<void(const TRequestView& request, TResponse& response)>;

class TServer {
 public:
  virtual ~TServer() = default;

  // Binds every address on the port, all or none: when one cannot be bound
  // the others are let go again and false comes back. Bound sockets take
  // connections into their queue at once. Never SO_REUSEPORT: a port another
  // program listens on counts as busy.
  virtual bool Bind(const std::vector<std::string>& addresses, int port) = 0;
  // Why the last Bind failed: the system's error number of the address that
  // could not be bound (EADDRINUSE: the port is another program's; EACCES: a
  // port this user may not take; EINVAL: no address, or one out of form).
  // 0 when it succeeded.
  virtual int BindError() const = 0;
  // After Bind: a thread per address accepts connections, and every GET or
  // HEAD goes to the handler on the connection's thread; other methods get
  // 404, a malformed header or URL 400 (431 when too long), with the
  // connection closed. A header whose end of body is in doubt (Content-Length
  // fields that differ, Content-Length with Transfer-Encoding, a CR not
  // followed by LF, a NUL) is malformed: nothing after it is taken for a
  // request.
  virtual void Start(THandler handler) = 0;
  // Closes the listeners and joins their threads and workers.
  virtual void Stop() = 0;
  // Bound and not yet stopped.
  virtual bool IsRunning() const = 0;
};

using TServerFactory = TServer* (*)();

}  // namespace pv::httpd
