#pragma once
// The tile proxy of the local server: runs a served map's tile-URL script for
// the requested tile and relays the tile from the address it gives. Engines
// (one per map, made on first demand under the proxy's lock) run their
// scripts under their own locks, so maps do not wait on each other; downloads
// run outside any lock, over one kept-alive upstream connection per server
// worker thread. Tiles hold server workers while their script runs and their
// download lasts, so each map, each upstream and all tiles together get a
// bounded share of the workers; a tile beyond its share is refused at once
// (503), and the workers left over keep answering everything else.
#include "webmap/script/script_support.h"
#include "webmap/server/share_gate.h"
#include "webmap/server/tile_engine.h"
#include "shims/http_server/http_server.h"
#include "webmap/web/tile_fetch.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace pv {

class TMapParams;
class TMetaDataWebTool;

// Tiles of all maps together leave a quarter of a listener's workers to pings,
// the map list and refusals.
inline constexpr std::size_t kMaxTilesInProgress = httpd::kServerWorkers * 3 / 4;
// Tiles of one map, from the start of its script run to the end of its download.
inline constexpr std::size_t kMaxTilesPerMap = httpd::kServerWorkers / 8;
// Downloads from one upstream (scheme, host and port), whichever maps ask.
inline constexpr std::size_t kMaxDownloadsPerUpstream = httpd::kServerWorkers / 8;
// The status of a tile refused because its share is in use: try again later.
inline constexpr int kTileBusyStatus = 503;

class TGetTileManager {
 public:
  // connectTimeoutMs: the downloads' connect time-out (0: libcurl's own).
  // scriptLimits: what one script run may spend, its time included.
  TGetTileManager(const TMetaDataWebTool& catalog, int connectTimeoutMs, TCornerProjection projection,
                  const script::ScriptLimits& scriptLimits = {});
  ~TGetTileManager();
  TGetTileManager(const TGetTileManager&) = delete;
  TGetTileManager& operator=(const TGetTileManager&) = delete;

  // Sets the stop flag: running scripts end at their next check, downloads
  // under way are cut short, later tiles get 404 at once.
  void Stop();
  bool Stopped() const { return stopped_.load(); }

  // Tile (x, y from the top, level z from 0) of the map folder with that GUID
  // (in braces, any case). 404 when stopped, when no served map folder has the
  // GUID, when the tile lies outside the map, when the script gives no address
  // or when the download does not give an image. kTileBusyStatus when the
  // map's or the upstream's share of the workers is in use.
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
  std::vector<std::unique_ptr<TGetTileEngine>> engines_;
  mutable std::mutex lock_;
  TShareGate mapShares_{kMaxTilesPerMap, kMaxTilesInProgress};
  TShareGate upstreamShares_{kMaxDownloadsPerUpstream, kMaxTilesInProgress};
  std::atomic<bool> stopped_{false};
};

}  // namespace pv
