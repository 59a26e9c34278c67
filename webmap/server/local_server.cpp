/*
 * Runs the local HTTP server. StartServer chooses bind addresses, gets a server from the program's
 * transport and binds a port. It then writes the port and offered URLs into the settings, creates
 * the tile manager when an address is selected, and starts a handler that passes each request to
 * AnswerRequest. The atomic stopping flag is read by the request threads and set by the control
 * calls.
 */
#include "webmap/server/local_server.h"

#include "webmap/catalog/script_map_entry.h"
#include "webmap/settings/params.h"
#include "webmap/server/http_transport.h"
#include "webmap/server/request_answer.h"
#include "webmap/server/server_urls.h"

#include <algorithm>
#include <cerrno>

namespace pv {
namespace {

constexpr int kLastPort = 65535;
constexpr char kLoopbackAddress[] = "127.0.0.1";

// Sends "request started" now and "request ended" when it goes.
class TActivityNotice {
 public:
  // The end notice (wParam 2) comes from the destructor, so it is sent even when answering the
  // request throws.
  explicit TActivityNotice(platform::WindowHandle window) : window_(window) {
    platform::SendNotifyMessage(window_, kServerActivityMessage, 1, 0);
  }
  ~TActivityNotice() { platform::SendNotifyMessage(window_, kServerActivityMessage, 2, 0); }
  TActivityNotice(const TActivityNotice&) = delete;
  TActivityNotice& operator=(const TActivityNotice&) = delete;

 private:
  platform::WindowHandle window_;
};

}  // namespace

TDM::TDM(const TMetaDataWebTool& catalog, TParams& params, platform::WindowHandle notifyWindow)
    : catalog_(catalog), params_(params), notifyWindow_(notifyWindow) {}

TDM::~TDM() { Stop(); }

void TDM::StartServer() {
  TLocalServerOptions options;
  options.interfaces = GetLocalIPList();
  StartServer(options);
}

bool TDM::Active() const { return server_ && server_->IsRunning(); }

int TDM::BindPort(const std::vector<std::string>& addresses, int firstPort) {
  // A configured port gets a single try. Only EADDRINUSE or EACCES marks it refused, and port
  // 65535 is never used here or in the search.
  if (params_.Port >= 1 && params_.Port < kLastPort) {
    if (server_->Bind(addresses, params_.Port)) return params_.Port;
    const int error = server_->BindError();
    portRefused_ = error == EADDRINUSE || error == EACCES;
    return 0;
  }
  // Scans upward from firstPort, raised to 1 if lower, through 65534, and returns the first port
  // on which every address binds.
  for (int candidate = std::max(firstPort, 1); candidate < kLastPort; ++candidate)
    if (server_->Bind(addresses, candidate)) return candidate;
  return 0;
}

void TDM::StartServer(const TLocalServerOptions& options) {
  // Starting again while listening, or while the stopping flag is set, does nothing.
  if (Active() || stopping_.load()) return;
  portRefused_ = false;
  try {
    std::vector<std::string> addresses = options.bindAddresses;
    if (addresses.empty()) {
      for (const TLocalAddress& address : options.interfaces)
        if (IsReachableAddress(address)) addresses.push_back(address.address);
      addresses.push_back(kLoopbackAddress);
    }

    const THttpTransport* transport = ProgramHttpTransport();
    server_ = transport ? transport->NewServer() : nullptr;
    const int port = server_ ? BindPort(addresses, options.firstPort) : 0;
    // With no transport or no bindable port, the half-made server is dropped and no URL stays
    // selected.
    if (port == 0) {
      server_.reset();
      params_.LastUrl.clear();
      return;
    }
    params_.Port = port;
    OfferServerUrls(options.interfaces, port, params_.ServerUrls, params_.LastUrl);
    // Tiles are served only while an address is selected.
    if (!params_.LastUrl.isEmpty())
      manager_ = std::make_unique<TGetTileManager>(catalog_, params_.Timeout, MakeCornerProjection(),
                                                   options.scriptLimits, options.downloadIdle);
    server_->Start([this](const httpd::TRequestView& request, httpd::TResponse& response) {
      httpserver1CommandGet(request, response);
    });
  } catch (...) {
    params_.LastUrl.clear();
    Stop();
    stopping_.store(false);
  }
}

void TDM::BeginStop() {
  stopping_.store(true);
  if (manager_) manager_->Stop();
}

void TDM::Stop() {
  // Flagging and stopping the manager come first, so requests in flight end quickly. The server is
  // then stopped and released before the manager, so no running handler reaches a destroyed
  // manager.
  BeginStop();
  if (server_) server_->Stop();
  server_.reset();
  manager_.reset();
}

void TDM::httpserver1CommandGet(const httpd::TRequestView& request, httpd::TResponse& response) {
  // The status is set to 404 first, so a request refused while stopping is answered with 404.
  response.status = 404;
  if (stopping_.load()) return;
  const TActivityNotice notice(notifyWindow_);
  AnswerRequest(catalog_, manager_.get(), request, response);
}

}  // namespace pv
