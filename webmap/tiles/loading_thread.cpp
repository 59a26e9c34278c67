/*
 * Runs one download thread for a tiled layer. The thread sleeps until it is woken, then takes
 * requests from the layer's shared queue one at a time until the queue runs dry or a stop arrives.
 * ServeOne handles each request: it takes the request, tries the cache for tiles not yet shown,
 * decides whether a download is still wanted, fetches over HTTP with retries, then shows the tile
 * and writes it to the cache. Anything that touches window state goes through Synchronize, a
 * blocking queued call that turns into a no-op after termination. Errors come out of ServeOne as
 * exceptions and are sorted by type in HandleError.
 */
#include "webmap/tiles/loading_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>

#include "platform/window_messages.h"
#include "webmap/cache/cache_status.h"
#include "webmap/cache/tile_cache.h"
#include "webmap/catalog/map_source_kind.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/script_map_entry.h"
#include "webmap/util/converters.h"
#include "webmap/util/exceptions.h"
#include "webmap/settings/globals.h"
#include "webmap/web/tile_fetch.h"
#include "webmap/tiles/loading_threads_manager.h"
#include "webmap/tiles/tile_address.h"
#include "webmap/tiles/wms_layer.h"

namespace pv {
namespace {

// A request cut short by a stop: it ends without a report.
struct TRequestCancelled {};

// These values are given to the status scope that brackets each download.
constexpr int kDownloadStart = 1;
constexpr int kDownloadEnd = 2;
constexpr char kServerError[] = "Ошибка при загрузке с сервера.";

// Whether the request's error leaves its tile missing: not for a stop, a
// confirmed cached copy or a tile the map's script says does not exist.
bool LeavesTileMissing(std::exception_ptr error) {
  // Classifies the error by rethrowing it: only the three listed types are exempt.
  try {
    std::rethrow_exception(error);
  } catch (const TRequestCancelled&) {
    return false;
  } catch (const ENotModified_304Code&) {
    return false;
  } catch (const EEmptyTileURL&) {
    return false;
  } catch (...) {
    return true;
  }
}

}  // namespace

// The clock seed makes threads started at different moments draw bases differently.
TLoadingThread::TLoadingThread(TpvWMS& layer, int index, int connectTimeoutMs, int receiveTimeoutMs)
    : layer_(layer),
      index_(index),
      connectTimeoutMs_(connectTimeoutMs),
      receiveTimeoutMs_(receiveTimeoutMs),
      script_(MakeCornerProjection()),
      random_(static_cast<std::mt19937::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {
  client_.SetMaxBodyBytes(kMaxTileBytes);
}

TLoadingThread::~TLoadingThread() {
  // Terminate comes first because the loop ends only once terminated_ is set; otherwise the join
  // would never return.
  Terminate();
  WaitEnded();
}

void TLoadingThread::Resume() {
  // Starts the thread only once and never after termination.
  if (!thread_.joinable() && !terminated_) thread_ = std::thread([this] { Execute(); });
}

void TLoadingThread::Wake(std::uint64_t generation) {
  {
    const std::lock_guard guard(wakeLock_);
    // Execute adopts this generation on its next wake and hands it back through OnQueueEmpty.
    wokenGeneration_ = generation;
    wake_ = true;
  }
  wakeSignal_.notify_all();
}

void TLoadingThread::Stop() {
  // Aborting cuts any download in progress, and the cleared flag sends the loop back to idle.
  active_ = false;
  client_.Abort();
}

void TLoadingThread::Terminate() {
  {
    const std::lock_guard guard(wakeLock_);
    // Setting the flag under wakeLock_ means a waiter that is checking its predicate cannot miss
    // the notify.
    terminated_ = true;
  }
  Stop();
  wakeSignal_.notify_all();
}

void TLoadingThread::WaitEnded() {
  if (!thread_.joinable()) return;
  // The thread may be waiting for a call on this thread: keep running those
  // calls (they do nothing once the thread is told to end), and cut again a
  // request that started just after the first cut.
  while (!ended_) {
    // The worker may be blocked in Synchronize waiting for this thread, so pumping events lets
    // that call run.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
    client_.Abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  thread_.join();
}

template <typename F>
void TLoadingThread::Synchronize(F function) {
  if (terminated_) return;
  QMetaObject::invokeMethod(
      layer_.WindowContext(),
      [this, &function] {
        // terminated_ is checked again because it may have been set while the call sat in the
        // queue.
        if (!terminated_) function();
      },
      Qt::BlockingQueuedConnection);
}

void TLoadingThread::Execute() {
  pthread_setname_np(pthread_self(), "WMSTileLoading");
  // One step below the window thread's priority.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), getpriority(PRIO_PROCESS, 0) + 1);
  // The switches are read once before the first wake so that idleSleepMs is known for the first
  // wait.
  switches_ = layer_.Switches();
  while (!terminated_) {
    // Each wake rereads the switches, so one refresh runs on one setting from start to end.
    if (wake_.exchange(false)) {
      activeGeneration_ = wokenGeneration_;
      switches_ = layer_.Switches();
      active_ = true;
    }
    if (!active_) {
      idle_ = true;
      std::unique_lock lock(wakeLock_);
      // The predicate covers spurious wakes and a wake that came before the wait started.
      wakeSignal_.wait_for(lock, std::chrono::milliseconds(switches_.idleSleepMs),
                           [this] { return wake_.load() || terminated_.load(); });
      continue;
    }
    idle_ = false;
    // A wake that arrives here restarts the loop, so the new switches are read before the next
    // request.
    if (!active_ || terminated_ || wake_) continue;

    TTileJob job;
    std::exception_ptr error;
    try {
      ServeOne(job);
    } catch (...) {
      error = std::current_exception();
    }
    // Counted before the run-dry check, which may end the pre-load.
    if (error && LeavesTileMissing(error)) CountPreLoadFailure();
    // Run-dry check.
    if (layer_.Queue().Empty()) {
      // In pre-load mode the layer is not told that the queue ran dry.
      if (!switches_.preLoad) {
        const std::uint64_t generation = activeGeneration_;
        Synchronize([this, generation] { layer_.OnQueueEmpty(generation); });
      }
      active_ = false;
    }
    // The error is handled after the run-dry check, so a failing last request still ends the run.
    if (error) HandleError(error, job);
  }
  idle_ = true;
  ended_ = true;
}

void TLoadingThread::HandleError(std::exception_ptr error, const TTileJob& job) {
  const std::string& key = job.element.key;
  try {
    std::rethrow_exception(error);
  } catch (const TRequestCancelled&) {
  } catch (const ENotModified_304Code&) {
    // 304 means the cached copy already shown is current, so the tile is marked fresh.
    Synchronize([this, key] { layer_.MarkFresh(key); });
  } catch (const EEmptyTileURL&) {
    // An empty script URL reports the tile as not existing, not as failed.
    ReportNotLoaded(key, true);
    if (switches_.showTileLoading) RequestRedraw();
  } catch (...) {
    // Failures of requests cut short by a stop end as TRequestCancelled.
    ReportNotLoaded(key, false);
    if (switches_.showTileLoading) RequestRedraw();
    RaiseError(TileErrorText(kServerError, key));
  }
}

void TLoadingThread::ServeOne(TTileJob& job) {
  // Cancelled is checked between stages, so a stop ends the request between steps without a
  // report.
  if (!TakeRequest(job) || Cancelled()) return;
  TMapParams* map = layer_.CurrentMap();
  if (!map) return;
  TakePendingChanges(*map);

  std::optional<int32_t> shownObject;
  // Pre-load never shows tiles, so it skips the shown check and the cache read.
  if (!switches_.preLoad) {
    shownObject = layer_.ShownObject(job.element.key);
    // A tile already shown is not read from the cache; StillWanted decides whether it is fetched
    // again.
    if (!shownObject && ServeFromCache(job, *map)) return;
  }
  if (!StillWanted(job, *map, shownObject) || Cancelled()) return;
  if (!Fetch(job, *map) || Cancelled()) return;
  Deliver(job, *map);
}

bool TLoadingThread::TakeRequest(TTileJob& job) {
  const TDownloadQueue::TTaken taken = layer_.Queue().Take(job.element);
  if (!taken.taken) {
    active_ = false;
    return false;
  }
  if (switches_.preLoad) SendProgress(2, static_cast<std::intptr_t>(taken.left));
  if (taken.roundEnded) RequestRedraw();
  return true;
}

// A tile that is not shown yet: shown from the cache when it is there (under
// header updating it is also queued once more, to be checked with the server).
// Otherwise the map is redrawn before the download.
bool TLoadingThread::ServeFromCache(TTileJob& job, const TMapParams& map) {
  TQueueElement& request = job.element;
  TWMSCacheManager* cache = WMSCacheManager.get();
  if (switches_.readFromCache && request.stateKnown && request.inCache && cache) {
    const bool headerUpdate = switches_.headerUpdate;
    if (headerUpdate) request.stale = true;
    std::string cached;
    try {
      cache->ReadTile(map.CacheId, request.level, request.column, request.CacheRow(), cached, true);
    } catch (...) {
      // A read failure counts as a miss, and the tile is downloaded instead.
      cached.clear();
    }
    if (!cached.empty()) {
      job.bytes = std::move(cached);
      ShowTileOnWindowThread(job);
      if (headerUpdate) {
        TQueueElement again = request;
        again.stale = false;
        // The copy queued again goes through Download, which can send If-Modified-Since from its
        // modifiedTime.
        layer_.Queue().Append(std::move(again));
        RequestRedraw();
      }
      return true;
    }
  }
  RequestRedraw();
  return false;
}

// Whether the tile is still to be downloaded: a shown copy only when it
// carries the stale mark; in pre-load mode with skip-existing only when the
// cache does not hold it.
bool TLoadingThread::StillWanted(const TTileJob& job, const TMapParams& map, std::optional<int32_t> shownObject) {
  const TQueueElement& request = job.element;
  if (shownObject) {
    bool stale = false;
    const int32_t objectId = *shownObject;
    // The stale mark is window state, so it is read through Synchronize. After termination stale
    // stays false and the tile is skipped.
    Synchronize([this, objectId, &stale] { stale = layer_.IsMarkedStale(objectId); });
    return stale;
  }
  TWMSCacheManager* cache = WMSCacheManager.get();
  if (switches_.preLoad && switches_.skipExisting && cache) {
    try {
      // A cache error falls through to true, so the tile is downloaded.
      return !cache->GetTileState(map.CacheId, map.Id, request.level, request.column, request.CacheRow()).stored;
    } catch (...) {
    }
  }
  return true;
}

bool TLoadingThread::Fetch(TTileJob& job, TMapParams& map) {
  const std::string& key = job.element.key;
  // Without a first base URL only map folders can build an address, because their script makes the
  // whole URL.
  if (map.URLBase(0).empty() && MapSourceKindOf(map.Id) != MapSourceKind::kMapFolder) {
    CountPreLoadFailure();
    ReportNotLoaded(key, false);
    RaiseError(TileErrorText(kServerError, key));
    return false;
  }
  // The scope lasts through BuildPath and Download, also when either of them throws.
  const TCacheStatusScope status(kDownloadStart, kDownloadEnd);
  const std::string path = BuildPath(job.element, map);
  const bool whole = Download(job, map, path);
  // An incomplete answer is refused without any look at its header; an empty refusal accepts the
  // tile.
  const std::string refusal =
      whole ? CheckTileAnswer(map.Id, map.Ext, job.header, job.bytes.size()) : std::string(kIncompleteAnswer);
  if (refusal.empty()) return true;
  CountPreLoadFailure();
  RaiseError(TileErrorText(refusal, key));
  ReportNotLoaded(key, false);
  return false;
}

void TLoadingThread::Deliver(TTileJob& job, const TMapParams& map) {
  job.storedOk = true;
  // Pre-load counts the tile as stored without showing it. Otherwise a tile the layer declined to
  // show is not written to the cache.
  if (!switches_.preLoad) job.storedOk = ShowTileOnWindowThread(job);
  TWMSCacheManager* cache = WMSCacheManager.get();
  if (!switches_.writeToCache || !job.storedOk || !cache) return;
  const TQueueElement& request = job.element;
  try {
    cache->WriteTile(map.CacheId, map.CacheVersion, request.level, request.column, request.CacheRow(), job.bytes);
  } catch (...) {
    CountPreLoadFailure();
    RaiseError(TileErrorText("Ошибка при записи файла.", request.key));
  }
}

void TLoadingThread::TakePendingChanges(TMapParams& map) {
  // The timeouts are read once into locals, so the comparison and the apply use the same pair.
  const int connectTimeout = connectTimeoutMs_;
  const int receiveTimeout = receiveTimeoutMs_;
  if (connectTimeout != appliedConnectTimeoutMs_ || receiveTimeout != appliedReceiveTimeoutMs_) {
    client_.SetTimeouts(connectTimeout, receiveTimeout);
    appliedConnectTimeoutMs_ = connectTimeout;
    appliedReceiveTimeoutMs_ = receiveTimeout;
  }
  // exchange clears the flag as it reads it, so a request made after this point waits for the next
  // take.
  if (resetHeadersPending_.exchange(false)) ResetHeaders();
  if (compilePending_.exchange(false) && MapSourceKindOf(map.Id) == MapSourceKind::kMapFolder && !map.ScriptText.empty()) {
    try {
      CompileMapScript(script_, map);
    } catch (...) {
      // The entry's usable flag is cleared; its requests fail as script failures.
    }
  }
}

void TLoadingThread::SetOnlyHeaders(const std::vector<std::pair<std::string, std::string>>& headers) {
  // Headers set earlier are emptied first, so only the given list remains; this includes
  // If-Modified-Since, which Download records as well.
  for (const std::string& name : headerNames_) client_.SetRequestHeader(name, "");
  headerNames_.clear();
  for (const auto& [name, value] : headers) {
    client_.SetRequestHeader(name, value);
    headerNames_.insert(name);
  }
}

void TLoadingThread::ResetHeaders() {
  SetOnlyHeaders({{"User-Agent", kDefaultTileUserAgent}, {"Accept", "*/*"}});
}

std::string TLoadingThread::BuildPath(const TQueueElement& request, TMapParams& map) {
  const MapSourceKind kind = MapSourceKindOf(map.Id);
  // WMS services and the built-in server give a path to append to a base URL; map folders give a
  // whole URL from their script; other kinds give an empty path.
  if (kind == MapSourceKind::kWmsService) return WmsRequestPath(request, map);
  if (kind == MapSourceKind::kBuiltIn) {
    const std::string token = MetaDataWebTool ? MetaDataWebTool->TileServerToken() : std::string();
    return TileServerPath(request, token);
  }
  if (kind == MapSourceKind::kMapFolder) {
    if (!map.ScriptUsable || !script_.IsCompiled()) throw EScriptFail();
    std::string url;
    try {
      url = script_.RunForTile(request.column, request.row, request.level,
                               script_.CornersOf(request.column, request.row, request.level));
    } catch (...) {
      // Any exception from the script is reported as a script failure.
      throw EScriptFail();
    }
    // An empty URL is how a script says the tile does not exist.
    if (url.empty()) throw EEmptyTileURL();
    return url;
  }
  return {};
}

// Each attempt draws its base anew. Example: with 3 bases, a time-out on index 2 ends the
// attempts, while a time-out on index 0 or 1 starts another attempt. An invalid answer is retried
// once, and a cut-short transfer returns false, which Fetch turns into the incomplete-answer
// refusal.
bool TLoadingThread::Download(TTileJob& job, TMapParams& map, const std::string& path) {
  const bool mapFolder = MapSourceKindOf(map.Id) == MapSourceKind::kMapFolder;
  const int bases = map.URLBaseCount();
  bool attemptDue = true;
  bool invalidAnswerRetried = false;
  while (attemptDue && !Cancelled()) {
    job.bytes.clear();
    job.header.Clear();
    if (!mapFolder && bases > 1)
      baseIndex_ = std::uniform_int_distribution<int>(0, bases - 1)(random_);
    if (switches_.requestDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(switches_.requestDelayMs));
    // Under header updating the header is set or cleared on every attempt, so one tile's date is
    // never sent with another tile.
    if (switches_.headerUpdate) {
      if (!job.element.modifiedTime.empty() && switches_.readFromCache) {
        std::string date = job.element.modifiedTime;
        CacheTimeToHttpDate(date);
        client_.SetRequestHeader("If-Modified-Since", date);
        // The name is recorded so that SetOnlyHeaders clears it with the rest.
        headerNames_.insert("If-Modified-Since");
      } else {
        client_.SetRequestHeader("If-Modified-Since", "");
      }
    }
    std::string url;
    if (mapFolder) {
      const std::string head = script_.RequestHead();
      // A script may replace the whole header set for its request.
      if (!head.empty()) SetOnlyHeaders(ParseRequestHead(head));
      url = path;
    } else {
      url = map.URLBase(baseIndex_) + path;
    }
    if (client_.Get(url, job.bytes, job.header)) {
      const long status = job.header.statusCode;
      // 304 counts as an answer from the source and is then thrown, so that HandleError marks the
      // tile fresh.
      if ((status >= 200 && status <= 299) || status == 304) NoteSource(url, true);
      if (IsRefusalStatus(status)) NoteSource(url, false);
      if (status == 304) throw ENotModified_304Code();
      // Anything but a success (a redirect that could not be followed, for one) is no tile.
      if (status < 200 || status > 299) throw EProgramError("HTTP status " + std::to_string(status));
      return true;
    }
    if (Cancelled()) throw TRequestCancelled();
    const TFailureKind failure = ClassifyFailure(client_.LastError());
    // No connection, or no answer in time from the last base tried.
    if (failure == TFailureKind::Other || (failure == TFailureKind::TimedOut && (bases < 2 || baseIndex_ + 1 >= bases)))
      NoteSource(url, false);
    switch (failure) {
      case TFailureKind::TimedOut:
        // With a single base, a time-out fails at once.
        if (bases < 2) throw EProgramError(client_.LastError());
        if (++baseIndex_ >= bases) {
          baseIndex_ = 0;
          attemptDue = false;
        }
        // A stop, a new wake or termination during time-outs ends the retries with an error.
        if (!active_ || wake_ || terminated_) throw EProgramError(client_.LastError());
        break;
      case TFailureKind::InvalidAnswer:
        if (invalidAnswerRetried) throw EProgramError(client_.LastError());
        invalidAnswerRetried = true;
        break;
      case TFailureKind::CutShort:
        return false;
      case TFailureKind::Other:
        throw EProgramError(client_.LastError());
    }
  }
  if (Cancelled()) throw TRequestCancelled();
  // Time-outs on every base: the empty answer fails the checks that follow.
  job.bytes.clear();
  return true;
}

bool TLoadingThread::ShowTileOnWindowThread(const TTileJob& job) {
  bool shown = true;
  Synchronize([this, &job, &shown] {
    // A stop after the take leaves the tile unshown, but shown stays true, so Deliver still writes
    // it to the cache.
    if (!active_ || terminated_) return;
    shown = layer_.ShowTile(job.element, job.bytes);
  });
  return shown;
}

void TLoadingThread::ReportNotLoaded(const std::string& key, bool notExists) {
  // Not-loaded tiles are reported only in the interactive view with tile loading shown.
  if (switches_.preLoad || !switches_.showTileLoading) return;
  Synchronize([this, key, notExists] { layer_.OnTileNotLoaded(key, notExists); });
}

void TLoadingThread::RequestRedraw() {
  if (!layer_.ClaimRedraw()) {
    // Waits, as a redraw of its own would, until the one queued before has run.
    Synchronize([] {});
    return;
  }
  bool ran = false;
  Synchronize([this, &ran] {
    ran = true;
    layer_.RunClaimedRedraw();
  });
  // If the call was skipped after termination, the claim is handed back so that later redraws are
  // not blocked.
  if (!ran) layer_.ReleaseRedrawClaim();
}

void TLoadingThread::CountPreLoadFailure() {
  // Only pre-load counts failures; interactive failures are reported tile by tile.
  if (switches_.preLoad) layer_.NotePreLoadFailure();
}

void TLoadingThread::NoteSource(const std::string& url, bool answered) {
  if (switches_.preLoad) return;
  TTileSourceState& state = layer_.SourceState();
  // The layer is told only when the Note call returns true.
  if (answered ? state.NoteAnswer() : state.NoteFailure(UpstreamOf(url)))
    Synchronize([this] { layer_.ReportSourceState(); });
}

void TLoadingThread::RaiseError(const std::string& text) {
  // text can be captured by reference because the call blocks until it has run.
  Synchronize([this, &text] { layer_.RaiseError(text); });
}

}  // namespace pv
