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
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/script_map_entry.h"
#include "webmap/converters.h"
#include "webmap/exceptions.h"
#include "webmap/globals.h"
#include "webmap/web/tile_fetch.h"
#include "webmap/tiles/loading_threads_manager.h"
#include "webmap/tiles/tile_address.h"
#include "webmap/tiles/wms_layer.h"

namespace pv {
namespace {

// A request cut short by a stop: it ends without a report.
struct TRequestCancelled {};

constexpr int kDownloadStart = 1;
constexpr int kDownloadEnd = 2;
constexpr char kServerError[] = "Ошибка при загрузке с сервера.";

void SendProgress(std::uintptr_t what, std::intptr_t value) {
  const platform::WindowHandle target = ProgressWnd.load();
  if (target != platform::WindowHandle::None)
    platform::SendNotifyMessage(target, kProgressMessage, what, value);
}

}  // namespace

TLoadingThread::TLoadingThread(TpvWMS& layer, int index, int connectTimeoutMs)
    : layer_(layer),
      index_(index),
      connectTimeoutMs_(connectTimeoutMs),
      script_(MakeCornerProjection()),
      random_(static_cast<std::mt19937::result_type>(
          std::chrono::steady_clock::now().time_since_epoch().count())) {
  client_.SetMaxBodyBytes(kMaxTileBytes);
}

TLoadingThread::~TLoadingThread() {
  Terminate();
  WaitEnded();
}

void TLoadingThread::Resume() {
  if (!thread_.joinable() && !terminated_) thread_ = std::thread([this] { Execute(); });
}

void TLoadingThread::Wake(std::uint64_t generation) {
  {
    const std::lock_guard guard(wakeLock_);
    wokenGeneration_ = generation;
    wake_ = true;
  }
  wakeSignal_.notify_all();
}

void TLoadingThread::Stop() {
  active_ = false;
  client_.Abort();
}

void TLoadingThread::Terminate() {
  {
    const std::lock_guard guard(wakeLock_);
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
        if (!terminated_) function();
      },
      Qt::BlockingQueuedConnection);
}

void TLoadingThread::Execute() {
  pthread_setname_np(pthread_self(), "WMSTileLoading");
  // One step below the window thread's priority.
  setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), getpriority(PRIO_PROCESS, 0) + 1);
  while (!terminated_) {
    if (wake_.exchange(false)) {
      activeGeneration_ = wokenGeneration_;
      active_ = true;
    }
    if (!active_) {
      idle_ = true;
      std::unique_lock lock(wakeLock_);
      wakeSignal_.wait_for(lock, std::chrono::milliseconds(layer_.IdleSleepMs()),
                           [this] { return wake_.load() || terminated_.load(); });
      continue;
    }
    idle_ = false;
    if (!active_ || terminated_ || wake_) continue;

    std::exception_ptr error;
    try {
      ServeOne();
    } catch (...) {
      error = std::current_exception();
    }
    // Run-dry check.
    if (layer_.Queue().Empty()) {
      if (!layer_.PreLoading()) {
        const std::uint64_t generation = activeGeneration_;
        Synchronize([this, generation] { layer_.OnQueueEmpty(generation); });
      }
      active_ = false;
    }
    if (error) HandleError(error);
  }
  idle_ = true;
  ended_ = true;
}

void TLoadingThread::HandleError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const TRequestCancelled&) {
  } catch (const ENotModified_304Code&) {
    const std::string key = current_.key;
    Synchronize([this, key] { layer_.MarkFresh(key); });
  } catch (const EEmptyTileURL&) {
    ReportNotLoaded(true);
    if (layer_.ShowTileLoading()) RequestRedraw();
  } catch (...) {
    // Failures of requests cut short by a stop end as TRequestCancelled.
    ReportNotLoaded(false);
    if (layer_.ShowTileLoading()) RequestRedraw();
    RaiseError(TileErrorText(kServerError, current_.key));
  }
}

void TLoadingThread::ServeOne() {
  bytes_.clear();
  TQueueElement& request = current_;
  const TDownloadQueue::TTaken taken = layer_.Queue().Take(request);
  if (!taken.taken) {
    active_ = false;
    return;
  }
  const bool preLoad = layer_.PreLoading();
  if (preLoad) SendProgress(2, static_cast<std::intptr_t>(taken.left));
  if (taken.roundEnded) RequestRedraw();
  if (Cancelled()) return;

  TMapParams* map = layer_.CurrentMap();
  if (!map) return;
  TakePendingChanges(*map);
  const int mapId = map->Id;
  TWMSCacheManager* cache = WMSCacheManager.get();

  if (!preLoad) {
    const std::optional<int32_t> shown = layer_.ShownObject(request.key);
    if (!shown) {
      if (layer_.ReadFromCache() && request.stateKnown && request.inCache && cache) {
        const bool headerUpdate = layer_.UseHeaderUpdate();
        if (headerUpdate) request.stale = true;
        std::string cached;
        try {
          cache->ReadTile(map->CacheId, request.level, request.column, request.CacheRow(), cached, true);
        } catch (...) {
          cached.clear();
        }
        if (!cached.empty()) {
          bytes_ = std::move(cached);
          ShowTileOnWindowThread();
          if (headerUpdate) {
            TQueueElement again = request;
            again.stale = false;
            layer_.Queue().Append(std::move(again));
            RequestRedraw();
          }
          return;
        }
      }
      RequestRedraw();
    } else {
      bool stale = false;
      const int32_t objectId = *shown;
      Synchronize([this, objectId, &stale] { stale = layer_.IsMarkedStale(objectId); });
      if (!stale) return;
    }
  } else if (layer_.SkipExisting() && cache) {
    try {
      if (cache->GetTileState(map->CacheId, mapId, request.level, request.column, request.CacheRow()).stored)
        return;
    } catch (...) {
    }
  }
  if (Cancelled()) return;

  if (map->URLBase(0).empty() && mapId < kFirstMapFolderId) {
    ReportNotLoaded(false);
    RaiseError(TileErrorText(kServerError, request.key));
    return;
  }
  {
    const TCacheStatusScope status(kDownloadStart, kDownloadEnd);
    const std::string path = BuildPath(*map);
    Download(*map, path);
    const std::string refusal = CheckTileAnswer(mapId, map->Ext, lastHeader_, bytes_.size());
    if (!refusal.empty()) {
      RaiseError(TileErrorText(refusal, request.key));
      ReportNotLoaded(false);
      return;
    }
  }
  if (Cancelled()) return;
  storedOk_ = true;
  if (!preLoad) storedOk_ = ShowTileOnWindowThread();
  if (layer_.WriteToCache() && storedOk_ && cache) {
    try {
      cache->WriteTile(map->CacheId, map->CacheVersion, request.level, request.column, request.CacheRow(), bytes_);
    } catch (...) {
      RaiseError(TileErrorText("Ошибка при записи файла.", request.key));
    }
  }
}

void TLoadingThread::TakePendingChanges(TMapParams& map) {
  const int timeout = connectTimeoutMs_;
  if (timeout != appliedConnectTimeoutMs_) {
    client_.SetTimeouts(timeout, kIdleTimeoutMs);
    appliedConnectTimeoutMs_ = timeout;
  }
  if (resetHeadersPending_.exchange(false)) ResetHeaders();
  if (compilePending_.exchange(false) && map.Id >= kFirstMapFolderId && !map.ScriptText.empty()) {
    try {
      CompileMapScript(script_, map);
    } catch (...) {
      // The entry's usable flag is cleared; its requests fail as script failures.
    }
  }
}

void TLoadingThread::SetOnlyHeaders(const std::vector<std::pair<std::string, std::string>>& headers) {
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

std::string TLoadingThread::BuildPath(TMapParams& map) {
  const int id = map.Id;
  if (id >= 1 && id <= 100) return WmsRequestPath(current_, map);
  if (id >= 101 && id <= 200) {
    const std::string token = MetaDataWebTool ? MetaDataWebTool->TileServerToken() : std::string();
    return TileServerPath(current_, token);
  }
  if (id >= kFirstMapFolderId && id <= kLastScriptMapId) {
    if (!map.ScriptUsable || !script_.IsCompiled()) throw EScriptFail();
    std::string url;
    try {
      url = script_.RunForTile(current_.column, current_.row, current_.level,
                               script_.CornersOf(current_.column, current_.row, current_.level));
    } catch (...) {
      throw EScriptFail();
    }
    if (url.empty()) throw EEmptyTileURL();
    return url;
  }
  return {};
}

void TLoadingThread::Download(TMapParams& map, const std::string& path) {
  const int mapId = map.Id;
  const int bases = map.URLBaseCount();
  bool attemptDue = true;
  bool invalidAnswerRetried = false;
  while (attemptDue && !Cancelled()) {
    bytes_.clear();
    lastHeader_.Clear();
    if (mapId < kFirstMapFolderId && bases > 1)
      baseIndex_ = std::uniform_int_distribution<int>(0, bases - 1)(random_);
    if (layer_.RequestDelayMs() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(layer_.RequestDelayMs()));
    if (layer_.UseHeaderUpdate()) {
      if (!current_.modifiedTime.empty() && layer_.ReadFromCache()) {
        std::string date = current_.modifiedTime;
        CacheTimeToHttpDate(date);
        client_.SetRequestHeader("If-Modified-Since", date);
        headerNames_.insert("If-Modified-Since");
      } else {
        client_.SetRequestHeader("If-Modified-Since", "");
      }
    }
    std::string url;
    if (mapId >= kFirstMapFolderId) {
      const std::string head = script_.RequestHead();
      if (!head.empty()) SetOnlyHeaders(ParseRequestHead(head));
      url = path;
    } else {
      url = map.URLBase(baseIndex_) + path;
    }
    if (client_.Get(url, bytes_, lastHeader_)) {
      if (lastHeader_.statusCode == 304) throw ENotModified_304Code();
      return;
    }
    if (Cancelled()) throw TRequestCancelled();
    switch (ClassifyFailure(client_.LastError())) {
      case TFailureKind::TimedOut:
        if (bases < 2) throw EProgramError(client_.LastError());
        if (++baseIndex_ >= bases) {
          baseIndex_ = 0;
          attemptDue = false;
        }
        if (!active_ || wake_ || terminated_) throw EProgramError(client_.LastError());
        break;
      case TFailureKind::InvalidAnswer:
        if (invalidAnswerRetried) throw EProgramError(client_.LastError());
        invalidAnswerRetried = true;
        break;
      case TFailureKind::Other:
        throw EProgramError(client_.LastError());
    }
  }
  if (Cancelled()) throw TRequestCancelled();
  // Time-outs on every base: the empty answer fails the checks that follow.
  bytes_.clear();
}

bool TLoadingThread::ShowTileOnWindowThread() {
  bool shown = true;
  Synchronize([this, &shown] {
    if (!active_ || terminated_) return;
    shown = layer_.ShowTile(current_, bytes_);
  });
  return shown;
}

void TLoadingThread::ReportNotLoaded(bool notExists) {
  if (layer_.PreLoading() || !layer_.ShowTileLoading()) return;
  const std::string key = current_.key;
  Synchronize([this, key, notExists] { layer_.OnTileNotLoaded(key, notExists); });
}

void TLoadingThread::RequestRedraw() {
  Synchronize([this] { layer_.Redraw(); });
}

void TLoadingThread::RaiseError(const std::string& text) {
  Synchronize([this, &text] { layer_.RaiseError(text); });
}

}  // namespace pv
