#include "shims/http_server/http_server.h"

#include "shims/http_server/request_exchange.h"
#include "shims/http_server/worker_pool.h"

#include <httplib.h>

#include <sys/socket.h>

#include <atomic>
#include <memory>
#include <thread>

namespace pv::httpd {
namespace {

// Requests are GETs: nothing of a body is wanted.
constexpr size_t kMaxRequestPayload = 64 * 1024;
// How long an idle kept-alive connection may hold a server thread; it also
// bounds how long stopping waits for one.
constexpr time_t kKeepAliveSeconds = 1;
// Requests on one kept-alive connection before the server closes it.
constexpr size_t kKeepAliveMaxRequests = 100;
// How long a client may leave a started request unfinished, and how long an
// answer may wait for the client to take it, before the connection is dropped.
constexpr time_t kReadTimeoutSeconds = 2;
constexpr time_t kWriteTimeoutSeconds = 5;

// The library's server with a listen queue long enough for bursts of
// connections: with the library's own five, connections beyond it wait for
// the client's SYN retry, a second or more.
class TListeningServer : public httplib::Server {
 public:
  // After binding: Linux takes a second listen() as the new queue length.
  void WidenListenQueue() { ::listen(svr_sock_, SOMAXCONN); }
};

// One listening socket with the thread that accepts on it.
class TListener {
 public:
  TListener() {
    // Without the library's SO_REUSEPORT: a port another program listens on
    // must count as busy rather than be shared with it.
    server_.set_socket_options([](int socket) {
      const int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Headers and body go out as separate writes; without this the second
    // waits for the client's delayed acknowledgement. Set before binding:
    // accepted connections take it from the listening socket.
    server_.set_tcp_nodelay(true);
    server_.set_payload_max_length(kMaxRequestPayload);
    server_.set_keep_alive_timeout(kKeepAliveSeconds);
    server_.set_keep_alive_max_count(kKeepAliveMaxRequests);
    server_.set_read_timeout(kReadTimeoutSeconds);
    server_.set_write_timeout(kWriteTimeoutSeconds);
    server_.new_task_queue = [] { return new TWorkerPool(kServerWorkers); };
  }
  ~TListener() { Close(); }
  TListener(const TListener&) = delete;
  TListener& operator=(const TListener&) = delete;

  bool Bind(const std::string& address, int port) {
    if (!server_.bind_to_port(address, port)) return false;
    server_.WidenListenQueue();
    bound_ = true;
    return true;
  }

  // The socket listens already: connections wait in its queue until the thread accepts them.
  void Start(const THandler& handler) {
    server_.Get(".*", [handler](const httplib::Request& request, httplib::Response& response) {
      TResponse answer;
      handler(ViewOf(request), answer);
      WriteAnswer(std::move(answer), response);
    });
    Accept();
  }

  void Close() {
    if (!bound_) return;
    bound_ = false;
    if (!thread_.joinable()) Accept();
    // stop() only reaches a server that has begun to listen. Waited for here
    // rather than at the start, where the thread has not yet been given a
    // processor on a busy machine and the caller would spin for it.
    while (!server_.is_running() && !finished_.load()) std::this_thread::yield();
    server_.stop();
    thread_.join();
  }

 private:
  void Accept() {
    thread_ = std::thread([this] {
      server_.listen_after_bind();
      finished_.store(true);
    });
  }

  TListeningServer server_;
  std::thread thread_;
  std::atomic<bool> finished_{false};
  bool bound_ = false;
};

class TLocalServer final : public TServer {
 public:
  ~TLocalServer() override { Stop(); }

  bool Bind(const std::vector<std::string>& addresses, int port) override {
    Stop();
    std::vector<std::unique_ptr<TListener>> bound;
    for (const std::string& address : addresses) {
      auto listener = std::make_unique<TListener>();
      if (!listener->Bind(address, port)) return false;
      bound.push_back(std::move(listener));
    }
    listeners_ = std::move(bound);
    return IsRunning();
  }

  void Start(THandler handler) override {
    for (auto& listener : listeners_) listener->Start(handler);
  }

  void Stop() override {
    for (auto& listener : listeners_) listener->Close();
    listeners_.clear();
  }

  bool IsRunning() const override { return !listeners_.empty(); }

 private:
  std::vector<std::unique_ptr<TListener>> listeners_;
};

}  // namespace
}  // namespace pv::httpd

extern "C" __attribute__((visibility("default"))) pv::httpd::TServer* local_http_server_create_v1() {
  return new pv::httpd::TLocalServer;
}
