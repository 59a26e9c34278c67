#pragma once
// The local HTTP server: other programs and devices of the local network ask
// it whether it runs (q=ping), for the list of served map folders (q=p) and
// for single tiles (q=t, relayed by the tile proxy). It serves no file of the
// disk. The main window is told when each request starts and ends
// (WM_USER + 10, wParam 1 and 2).
#include "platform/window_messages.h"
#include "webmap/server/tile_manager.h"
#include "webmap/util/local_addresses.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pv::httpd {
class TServer;
struct TRequestView;
struct TResponse;
}  // namespace pv::httpd

namespace pv {

class TMetaDataWebTool;
class TParams;

inline constexpr unsigned kServerActivityMessage = platform::WM_USER + 10;
inline constexpr int kFirstServerPort = 1024;

struct TLocalServerOptions {
  // The machine's IPv4 interfaces; they give the offered addresses.
  std::vector<TLocalAddress> interfaces;
  // Where the server listens. Empty: every interface address that is up and
  // not the loopback (those are offered), and the loopback address, so that
  // programs of this machine reach it too, with or without a network.
  std::vector<std::string> bindAddresses;
  // Where the search for a free port starts when none is configured.
  int firstPort = kFirstServerPort;
  // What one run of a map's tile-URL script may spend, its time included.
  script::ScriptLimits scriptLimits;
  // How long a tile's download may go without a byte, and a tile wait for a place.
  std::chrono::milliseconds downloadIdle{kDownloadIdleMs};
};

class TDM {
 public:
  // The catalogue and the settings must outlive the object. Activity messages
  // go to notifyWindow (none: not sent anywhere).
  TDM(const TMetaDataWebTool& catalog, TParams& params,
      platform::WindowHandle notifyWindow = platform::WindowHandle::None);
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  // Starts on the machine's interfaces.
  void StartServer();
  // Port: the configured Port when it lies in 1..65534 (one try), else the
  // first port from firstPort upward where every bind address is free. Then
  // Port, ServerUrls and LastUrl are set (only reachable interfaces are
  // offered); the tile proxy exists while the server listens with an address
  // selected (LastUrl not empty), else tiles get 404. The HTTP
  // transport library is loaded on the first start; without it the server
  // stays off as it does when no port is free (LastUrl cleared).
  void StartServer(const TLocalServerOptions& options);

  // The stopping flag: requests from now on get 404 at once, and the proxy's
  // script runs and downloads under way are cut short. The listeners stay open.
  void BeginStop();
  // BeginStop, then the listeners are closed and their threads joined, and
  // the proxy goes.
  void Stop();

  bool Active() const;
  // The last start could not have the configured port: another program
  // listens on it, or it is not this user's to take. False while listening,
  // before a start, and after a start that failed otherwise (no transport, an
  // address the machine lacks, no free port to search, an error).
  bool PortRefused() const { return portRefused_; }
  // The tile proxy; null when no address is selected.
  TGetTileManager* TileManager() const { return manager_.get(); }

 private:
  // The port every address was bound on; 0 when none was.
  int BindPort(const std::vector<std::string>& addresses, int firstPort);
  void httpserver1CommandGet(const httpd::TRequestView& request, httpd::TResponse& response);

  const TMetaDataWebTool& catalog_;
  TParams& params_;
  const platform::WindowHandle notifyWindow_;
  std::unique_ptr<httpd::TServer> server_;
  std::atomic<bool> stopping_{false};
  bool portRefused_ = false;
  std::unique_ptr<TGetTileManager> manager_;
};

}  // namespace pv
