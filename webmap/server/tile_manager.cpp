#include "webmap/server/tile_manager.h"

#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/tile_request.h"
#include "webmap/web/http_client.h"

namespace pv {
namespace {

// A download that stops moving data for this long is given up, so that a
// stalled upstream cannot hold a server thread for good.
constexpr int kDownloadIdleMs = 30000;

}  // namespace

TGetTileManager::TGetTileManager(const TMetaDataWebTool& catalog, int connectTimeoutMs,
                                 TCornerProjection projection)
    : catalog_(catalog), connectTimeoutMs_(connectTimeoutMs), projection_(std::move(projection)) {}

TGetTileManager::~TGetTileManager() { Stop(); }

void TGetTileManager::Stop() {
  stopped_.store(true);
  const std::lock_guard guard(clientsLock_);
  for (THttpClient* client : activeClients_) client->Abort();
}

int TGetTileManager::EngineCount() const {
  const std::lock_guard guard(lock_);
  return static_cast<int>(engines_.size());
}

TGetTileEngine& TGetTileManager::GetEngine(TMapParams& map) {
  for (const auto& engine : engines_)
    if (&engine->Map() == &map) return *engine;
  return *engines_.emplace_back(std::make_unique<TGetTileEngine>(map, projection_));
}

TTileReply TGetTileManager::GetTile(std::string_view guid, int x, int y, int z) {
  if (Stopped() || !IsBracedGuid(guid)) return {};
  std::string url;
  std::string requestHead;
  {
    const std::lock_guard guard(lock_);
    // Maps that are not offered get no engine and never run their script.
    TMapParams* map = catalog_.GetScriptMapByGUID(guid);
    if (!map || !IsServedTile(*map, x, y, z)) return {};
    TGetTileEngine& engine = GetEngine(*map);
    url = engine.GetURL(x, y, z);
    requestHead = engine.RequestHead();
  }
  if (Stopped() || url.empty()) return {};
  return Download(url, requestHead);
}

TTileReply TGetTileManager::Download(const std::string& url, const std::string& requestHead) {
  THttpClient client;
  ApplyRequestHead(client, requestHead);
  client.SetTimeouts(connectTimeoutMs_, kDownloadIdleMs);
  {
    const std::lock_guard guard(clientsLock_);
    if (Stopped()) return {};
    activeClients_.insert(&client);
  }
  TTileReply reply = FetchTile(client, url);
  {
    const std::lock_guard guard(clientsLock_);
    activeClients_.erase(&client);
  }
  if (Stopped()) return {};
  return reply;
}

}  // namespace pv
