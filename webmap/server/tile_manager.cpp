/*
 * Takes one tile from GUID to bytes. GetTile finds or makes the map's engine under lock_ and takes
 * a place from mapShares_. It then runs the script and takes a place from upstreamShares_ for the
 * URL's upstream. Last, it downloads over the calling thread's own client. Both slots live until
 * GetTile returns, so the map's place covers both the script run and the download. Stopped() is
 * checked again after each step that can block, so a stop turns any outcome into an empty reply.
 */
#include "webmap/server/tile_manager.h"

#include "platform/ascii_text.h"
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/tile_request.h"
#include "webmap/web/http_client.h"

namespace pv {
namespace {

// The calling connection thread's client: its connection to an upstream
// stays open between tiles. Lives as long as the thread.
THttpClient& WorkerClient() {
  // thread_local gives each thread its own client with no locking; the client lives until the
  // thread ends.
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
                                 TCornerProjection projection, const script::ScriptLimits& scriptLimits,
                                 std::chrono::milliseconds downloadIdle)
    : catalog_(catalog),
      connectTimeoutMs_(connectTimeoutMs > 0 ? connectTimeoutMs : kDefaultConnectTimeoutMs),
      projection_(std::move(projection)),
      scriptLimits_(scriptLimits),
      downloadIdle_(downloadIdle) {}

TGetTileManager::~TGetTileManager() { Stop(); }

void TGetTileManager::Stop() {
  stopped_.store(true);
  // Closing both gates wakes tiles waiting for a place; they then see the flag and return empty.
  mapShares_.Close();
  upstreamShares_.Close();
}

int TGetTileManager::EngineCount() const {
  const std::lock_guard guard(lock_);
  return static_cast<int>(engines_.size());
}

TGetTileEngine* TGetTileManager::EngineFor(std::string_view guid, int x, int y, int z) {
  const std::lock_guard guard(lock_);
  // Maps that are not offered get no engine and never run their script.
  TMapParams* map = catalog_.GetScriptMapByGUID(guid);
  // The range check comes before the engine lookup, so a tile outside the map never creates an
  // engine.
  if (!map || !IsServedTile(*map, x, y, z)) return nullptr;
  for (const auto& engine : engines_)
    if (&engine->Map() == map) return engine.get();
  return engines_.emplace_back(std::make_unique<TGetTileEngine>(*map, projection_, scriptLimits_, stopped_)).get();
}

TTileReply TGetTileManager::GetTile(std::string_view guid, int x, int y, int z) {
  if (Stopped() || !IsBracedGuid(guid)) return {};
  TGetTileEngine* engine = EngineFor(guid, x, y, z);
  if (!engine) return {};
  // One deadline covers both waits, so a tile waits at most downloadIdle_ in total for its two
  // places.
  const auto deadline = TShareGate::Clock::now() + downloadIdle_;
  // Keyed by the lowered GUID, so braces of either case share one map's share.
  const TShareGate::TSlot mapSlot = mapShares_.Enter(platform::AsciiLowered(engine->Map().GUID), deadline);
  if (Stopped()) return {};
  // Stop is checked first, so a closed gate's empty slot gives 404 rather than 503.
  if (!mapSlot) return Busy();
  const TTileAddress address = engine->GetURL(x, y, z);
  if (Stopped() || address.url.empty()) return {};
  const TShareGate::TSlot upstreamSlot = upstreamShares_.Enter(UpstreamOf(address.url), deadline);
  if (Stopped()) return {};
  if (!upstreamSlot) return Busy();
  return Download(address.url, address.requestHead);
}

TTileReply TGetTileManager::Download(const std::string& url, const std::string& requestHead) {
  THttpClient& client = WorkerClient();
  // The client is reused across tiles, so the previous tile's headers are cleared before this
  // request's head is applied.
  client.ClearRequestHeaders();
  ApplyRequestHead(client, requestHead);
  client.SetTimeouts(connectTimeoutMs_, static_cast<int>(downloadIdle_.count()));
  // Set before every use: the shared client never reads a flag of a proxy that has gone.
  client.SetStopFlag(&stopped_);
  TTileReply reply = FetchTile(client, url);
  // A download cut short by the stop flag gives an empty reply, whatever FetchTile returned.
  if (Stopped()) return {};
  return reply;
}

}  // namespace pv
