#pragma once
// The tile proxy of the local server: runs a served map's tile-URL script for
// the requested tile and relays the tile from the address it gives. Engines
// (one per map, made on first demand under the proxy's lock) run their
// scripts under their own locks, so maps do not wait on each other; downloads
// run outside any lock, each server connection thread over a client of its
// own whose upstream connections stay open between tiles. So the upstream
// connections kept open are bounded by the connection threads
// (httpd::kMaxConnections) times what one client keeps (libcurl's cache of
// five); a thread idle for httpd::kIdleThreadSeconds retires and closes its
// client's connections. Each map, each upstream and all tiles together get a
// bounded share of places; a tile beyond its share waits in its map's (or
// upstream's) own queue for a place, and only a full queue or a wait longer
// than a download may last gives 503. A map holding no place always gets one,
// so maps that stall never shut out another map.
#include "webmap/script/script_support.h"
#include "webmap/server/share_gate.h"
#include "webmap/server/tile_engine.h"
#include "shims/http_server/http_server.h"
#include "webmap/web/tile_fetch.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace pv {

class TMapParams;
class TMetaDataWebTool;

// Tiles of all maps together (a map's first place aside): the downloads that
// run at once, beyond which tiles wait for a place.
inline constexpr std::size_t kMaxTilesInProgress = 96;
// Tiles of one map, from the start of its script run to the end of its download.
inline constexpr std::size_t kMaxTilesPerMap = 16;
// Downloads from one upstream (scheme, host and port), whichever maps ask.
inline constexpr std::size_t kMaxDownloadsPerUpstream = 16;
// Tiles of one map (or downloads from one upstream) waiting for a place:
// room for two clients that each ask over their whole allowance of connections.
inline constexpr std::size_t kMaxTilesWaiting = 2 * httpd::kMaxConnectionsPerPeer;
// An upstream that does not give a byte for this long is given up (the
// receive time-out), as is a tile that waits this long for a place.
inline constexpr int kDownloadIdleMs = 30000;
// The connect time-out when the settings give none.
inline constexpr int kDefaultConnectTimeoutMs = 60000;
// The status of a tile that found no place in time: try again later.
inline constexpr int kTileBusyStatus = 503;

class TGetTileManager {
 public:
  // connectTimeoutMs: the downloads' connect time-out (0 or less:
  // kDefaultConnectTimeoutMs). scriptLimits: what one script run may spend,
  // its time included. downloadIdle: how long a download may go without a
  // byte, and a tile wait for a place.
  TGetTileManager(const TMetaDataWebTool& catalog, int connectTimeoutMs, TCornerProjection projection,
                  const script::ScriptLimits& scriptLimits = {},
                  std::chrono::milliseconds downloadIdle = std::chrono::milliseconds(kDownloadIdleMs));
  ~TGetTileManager();
  TGetTileManager(const TGetTileManager&) = delete;
  TGetTileManager& operator=(const TGetTileManager&) = delete;

  // Sets the stop flag: running scripts end at their next check, downloads
  // under way are cut short, tiles waiting for a place and later tiles get
  // 404 at once.
  void Stop();
  bool Stopped() const { return stopped_.load(); }

  // Tile (x, y from the top, level z from 0) of the map folder with that GUID
  // (in braces, any case). 404 when stopped, when no served map folder has the
  // GUID, when the tile lies outside the map, when the script gives no address
  // or when the download does not give an image. kTileBusyStatus when no
  // place of the map or the upstream came free in time, or its queue is full.
  TTileReply GetTile(std::string_view guid, int x, int y, int z);

  // Engines made so far.
  int EngineCount() const;

 private:
  // The engine of the served map with that GUID whose grid holds the tile,
  // made on first demand; null when there is none.
  TGetTileEngine* EngineFor(std::string_view guid, int x, int y, int z);
  TTileReply Download(const std::string& url, const std::string& requestHead);

  const TMetaDataWebTool& catalog_;
  const int connectTimeoutMs_;
  const TCornerProjection projection_;
  const script::ScriptLimits scriptLimits_;
  const std::chrono::milliseconds downloadIdle_;
  std::vector<std::unique_ptr<TGetTileEngine>> engines_;
  mutable std::mutex lock_;
  TShareGate mapShares_{kMaxTilesPerMap, kMaxTilesInProgress, kMaxTilesWaiting};
  TShareGate upstreamShares_{kMaxDownloadsPerUpstream, kMaxTilesInProgress, kMaxTilesInProgress};
  std::atomic<bool> stopped_{false};
};

}  // namespace pv
