#include "webmap/server/local_server.h"

#include "platform/cp1251.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/script_map_entry.h"
#include "webmap/params.h"
#include "webmap/server/server_urls.h"
#include "webmap/server/tile_request.h"

#include <httplib.h>

#include <QByteArray>

#include <sys/socket.h>

#include <utility>

namespace pv {
namespace {

constexpr int kLastPort = 65535;
// Requests are GETs: nothing of a body is wanted.
constexpr size_t kMaxRequestPayload = 64 * 1024;
// How long an idle kept-alive connection may hold a server thread; it also
// bounds how long stopping waits for one.
constexpr time_t kKeepAliveSeconds = 1;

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

void NotFound(httplib::Response& response) {
  response.status = 404;
  response.body.clear();
  response.headers.erase("Content-Type");
}

}  // namespace

// One listening socket with the thread that accepts on it.
struct TDM::Listener {
  httplib::Server server;
  std::thread thread;
  std::atomic<bool> finished{false};

  void Start() {
    thread = std::thread([this] {
      server.listen_after_bind();
      finished.store(true);
    });
    // stop() only reaches a server that has begun to listen.
    while (!server.is_running() && !finished.load()) std::this_thread::yield();
  }

  void Close() {
    if (!thread.joinable()) Start();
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
    bound.push_back(std::move(listener));
  }
  listeners_ = std::move(bound);
  return !listeners_.empty();
}

void TDM::StartServer(const TLocalServerOptions& options) {
  if (Active() || stopping_.load()) return;
  try {
    std::vector<std::string> addresses = options.bindAddresses;
    if (addresses.empty())
      for (const TLocalAddress& address : options.interfaces)
        if (IsReachableAddress(address)) addresses.push_back(address.address);
    if (options.interfaces.empty() || addresses.empty()) {
      params_.LastUrl.clear();
      return;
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
    if (!params_.LastUrl.isEmpty())
      manager_ = std::make_unique<TGetTileManager>(catalog_, params_.Timeout, MakeCornerProjection());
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
  NotFound(response);
  if (stopping_.load()) return;
  const TActivityNotice notice(notifyWindow_);
  response.set_header("Server", "MapProviderServer");
  response.set_header("X-Content-Type-Options", "nosniff");
  try {
    Answer(request, response);
  } catch (...) {
    NotFound(response);
  }
}

void TDM::Answer(const httplib::Request& request, httplib::Response& response) {
  const std::string query = request.get_param_value("q");
  if (query == "ping") {
    response.set_content("ONLINE", "text/plain; charset=utf-8");
    response.status = 200;
  } else if (query == "p") {
    const QByteArray json = platform::FromCp1251(catalog_.GetProvidersJSON()).toUtf8();
    response.set_content(json.constData(), static_cast<size_t>(json.size()), "application/json; charset=utf-8");
    response.status = 200;
  } else if (query == "t") {
    const std::string guid = request.get_param_value("p");
    const auto x = ParseTileNumber(request.get_param_value("x"));
    const auto y = ParseTileNumber(request.get_param_value("y"));
    const auto z = ParseTileNumber(request.get_param_value("z"));
    if (!manager_ || !IsBracedGuid(guid) || !x || !y || !z) return;
    const TTileReply reply = manager_->GetTile(guid, *x, *y, *z);
    if (reply.status != 200) return;
    response.set_content(reply.body, reply.contentType);
    response.status = 200;
  }
}

}  // namespace pv
