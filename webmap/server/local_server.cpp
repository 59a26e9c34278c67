#include "webmap/server/local_server.h"

#include "webmap/catalog/script_map_entry.h"
#include "webmap/params.h"
#include "webmap/server/request_answer.h"
#include "webmap/server/server_urls.h"
#include "webmap/server/worker_pool.h"

#include <httplib.h>

#include <sys/socket.h>

#include <utility>

namespace pv {
namespace {

constexpr int kLastPort = 65535;
constexpr char kLoopbackAddress[] = "127.0.0.1";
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

// Sends "request started" now and "request ended" when it goes.
class TActivityNotice {
 public:
  explicit TActivityNotice(platform::WindowHandle window) : window_(window) {
    platform::SendNotifyMessage(window_, kServerActivityMessage, 1, 0);
  }
  ~TActivityNotice() { platform::SendNotifyMessage(window_, kServerActivityMessage, 2, 0); }
  TActivityNotice(const TActivityNotice&) = delete;
  TActivityNotice& operator=(const TActivityNotice&) = delete;

 private:
  platform::WindowHandle window_;
};

// The library's server with a listen queue long enough for bursts of
// connections: with the library's own five, connections beyond it wait for
// the client's SYN retry, a second or more.
class TListeningServer : public httplib::Server {
 public:
  // After binding: Linux takes a second listen() as the new queue length.
  void WidenListenQueue() { ::listen(svr_sock_, SOMAXCONN); }
};

}  // namespace

// One listening socket with the thread that accepts on it.
struct TDM::Listener {
  TListeningServer server;
  std::thread thread;
  std::atomic<bool> finished{false};

  // The socket listens already: connections wait in its queue until the thread accepts them.
  void Start() {
    thread = std::thread([this] {
      server.listen_after_bind();
      finished.store(true);
    });
  }

  void Close() {
    if (!thread.joinable()) Start();
    // stop() only reaches a server that has begun to listen. Waited for here
    // rather than at the start, where the thread has not yet been given a
    // processor on a busy machine and the window thread would spin for it.
    while (!server.is_running() && !finished.load()) std::this_thread::yield();
    server.stop();
    thread.join();
  }
};

TDM::TDM(const TMetaDataWebTool& catalog, TParams& params, platform::WindowHandle notifyWindow)
    : catalog_(catalog), params_(params), notifyWindow_(notifyWindow) {}

TDM::~TDM() { Stop(); }

void TDM::StartServer() {
  TLocalServerOptions options;
  options.interfaces = GetLocalIPList();
  StartServer(options);
}

bool TDM::BindAll(const std::vector<std::string>& addresses, int port) {
  std::vector<std::unique_ptr<Listener>> bound;
  for (const std::string& address : addresses) {
    auto listener = std::make_unique<Listener>();
    // Without the library's SO_REUSEPORT: a port another program listens on
    // must count as busy rather than be shared with it.
    listener->server.set_socket_options([](int socket) {
      const int yes = 1;
      setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Headers and body go out as separate writes; without this the second
    // waits for the client's delayed acknowledgement. Set before binding:
    // accepted connections take it from the listening socket.
    listener->server.set_tcp_nodelay(true);
    if (!listener->server.bind_to_port(address, port)) {
      for (auto& other : bound) other->Close();
      return false;
    }
    listener->server.WidenListenQueue();
    bound.push_back(std::move(listener));
  }
  listeners_ = std::move(bound);
  return !listeners_.empty();
}

void TDM::StartServer(const TLocalServerOptions& options) {
  if (Active() || stopping_.load()) return;
  try {
    std::vector<std::string> addresses = options.bindAddresses;
    if (addresses.empty()) {
      for (const TLocalAddress& address : options.interfaces)
        if (IsReachableAddress(address)) addresses.push_back(address.address);
      addresses.push_back(kLoopbackAddress);
    }

    int port = 0;
    if (params_.Port >= 1 && params_.Port < kLastPort) {
      if (BindAll(addresses, params_.Port)) port = params_.Port;
    } else {
      for (int candidate = std::max(options.firstPort, 1); candidate < kLastPort; ++candidate)
        if (BindAll(addresses, candidate)) {
          port = candidate;
          break;
        }
    }
    if (!Active()) {
      params_.LastUrl.clear();
      return;
    }
    params_.Port = port;
    OfferServerUrls(options.interfaces, port, params_.ServerUrls, params_.LastUrl);
    manager_ = std::make_unique<TGetTileManager>(catalog_, params_.Timeout, MakeCornerProjection(),
                                                 options.scriptLimits);
    Listen();
  } catch (...) {
    params_.LastUrl.clear();
    Stop();
    stopping_.store(false);
  }
}

void TDM::Listen() {
  for (auto& listener : listeners_) {
    httplib::Server& server = listener->server;
    server.set_payload_max_length(kMaxRequestPayload);
    server.set_keep_alive_timeout(kKeepAliveSeconds);
    server.set_keep_alive_max_count(kKeepAliveMaxRequests);
    server.set_read_timeout(kReadTimeoutSeconds);
    server.set_write_timeout(kWriteTimeoutSeconds);
    server.new_task_queue = [] { return new TWorkerPool(kServerWorkers); };
    server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      httpserver1CommandGet(request, response);
    });
    listener->Start();
  }
}

void TDM::BeginStop() {
  stopping_.store(true);
  if (manager_) manager_->Stop();
}

void TDM::Stop() {
  BeginStop();
  for (auto& listener : listeners_) listener->Close();
  listeners_.clear();
  manager_.reset();
}

void TDM::httpserver1CommandGet(const httplib::Request& request, httplib::Response& response) {
  response.status = 404;
  if (stopping_.load()) return;
  const TActivityNotice notice(notifyWindow_);
  AnswerRequest(catalog_, manager_.get(), request, response);
}

}  // namespace pv
