#include "webmap/server/tile_manager.h"

#include "platform/ascii_text.h"
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/tile_request.h"
#include "webmap/web/http_client.h"

namespace pv {
namespace {

// A download that stops moving data for this long is given up, so that a
// stalled upstream cannot hold a server thread for good.
constexpr int kDownloadIdleMs = 30000;

// The calling server worker's client: its connection to an upstream stays
// open between tiles. Lives as long as the worker thread.
THttpClient& WorkerClient() {
  thread_local THttpClient client;
  return client;
}

TTileReply Busy() {
  TTileReply reply;
  reply.status = kTileBusyStatus;
  return reply;
}

}  // namespace

TGetTileManager::TGetTileManager(const TMetaDataWebTool& catalog, int connectTimeoutMs,
                                 TCornerProjection projection, const script::ScriptLimits& scriptLimits)
    : catalog_(catalog),
      connectTimeoutMs_(connectTimeoutMs),
      projection_(std::move(projection)),
      scriptLimits_(scriptLimits) {}

TGetTileManager::~TGetTileManager() { Stop(); }

void TGetTileManager::Stop() { stopped_.store(true); }

int TGetTileManager::EngineCount() const {
  const std::lock_guard guard(lock_);
  return static_cast<int>(engines_.size());
}

TGetTileEngine* TGetTileManager::EngineFor(std::string_view guid, int x, int y, int z) {
  const std::lock_guard guard(lock_);
  // Maps that are not offered get no engine and never run their script.
  TMapParams* map = catalog_.GetScriptMapByGUID(guid);
  if (!map || !IsServedTile(*map, x, y, z)) return nullptr;
  for (const auto& engine : engines_)
    if (&engine->Map() == map) return engine.get();
  return engines_.emplace_back(std::make_unique<TGetTileEngine>(*map, projection_, scriptLimits_, stopped_)).get();
}

TTileReply TGetTileManager::GetTile(std::string_view guid, int x, int y, int z) {
  if (Stopped() || !IsBracedGuid(guid)) return {};
  TGetTileEngine* engine = EngineFor(guid, x, y, z);
  if (!engine) return {};
  const TShareGate::TSlot mapSlot = mapShares_.TryEnter(platform::AsciiLowered(engine->Map().GUID));
  if (!mapSlot) return Busy();
  const TTileAddress address = engine->GetURL(x, y, z);
  if (Stopped() || address.url.empty()) return {};
  const TShareGate::TSlot upstreamSlot = upstreamShares_.TryEnter(UpstreamOf(address.url));
  if (!upstreamSlot) return Busy();
  return Download(address.url, address.requestHead);
}

TTileReply TGetTileManager::Download(const std::string& url, const std::string& requestHead) {
  THttpClient& client = WorkerClient();
  client.ClearRequestHeaders();
  ApplyRequestHead(client, requestHead);
  client.SetTimeouts(connectTimeoutMs_, kDownloadIdleMs);
  // Set before every use: the shared client never reads a flag of a proxy that has gone.
  client.SetStopFlag(&stopped_);
  TTileReply reply = FetchTile(client, url);
  if (Stopped()) return {};
  return reply;
}

}  // namespace pv
