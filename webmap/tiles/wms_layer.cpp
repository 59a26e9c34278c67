/*
 * Drives the tile layer of a map view. It plans the tiles of the view, or of a pre-load, into a
 * shared download queue and lets the pool of loading threads fetch them. It keeps two maps from
 * tile key to layer object, one for shown tiles and one for placeholder outlines, both guarded by
 * tileListLock_, which is taken after the queue lock wherever both are held. Pre-loads run on the
 * caller's thread level by level, pumping events while the queue drains, and AbortPreLoad ends
 * them.
 */
#include "webmap/tiles/wms_layer.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/cp1251.h"
#include "platform/window_messages.h"
#include "webmap/cache/tile_cache.h"
#include "webmap/catalog/map_source_kind.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/globals.h"
#include "webmap/tiles/boxes_plan.h"
#include "webmap/tiles/loading_thread.h"
#include "webmap/tiles/loading_threads_manager.h"
#include "webmap/tiles/plan_refusal_text.h"
#include "webmap/tiles/tile_address.h"

namespace pv {
namespace {

constexpr int32_t kRectangleMask = 1 << 8;

// Keeps the caller's event loop running while a pre-load waits on its own thread; without an
// application object it only sleeps.
void PumpMessagesFor(std::chrono::milliseconds pause) {
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  std::this_thread::sleep_for(pause);
}

}  // namespace

TpvWMS::TpvWMS(PvMapView* view, int threadCount, int32_t tileLayerId, const QString& cacheFileName)
    : view_(view), tileLayerId_(tileLayerId), windowContext_(std::make_unique<QObject>()) {
  if (threadCount < 1) throw std::invalid_argument("Кол-во потоков д.б. положительным числом.");
  // The cache manager is global and only the first layer makes it; later layers use it as it is,
  // whatever cache file they name.
  if (!WMSCacheManager) WMSCacheManager = std::make_unique<TWMSCacheManager>(cacheFileName);
  if (!MetaDataWebTool || MetaDataWebTool->Count() == 0) throw EProgramError("Каталог карт пуст.");
  // SetMapId runs while pool_ is still null, so it skips resetting headers and compiling scripts;
  // the pool is then made for the map already chosen.
  SetMapId(MetaDataWebTool->GetMap(0).Id);
  pool_ = std::make_unique<TLoadingThreadsManager>(*this, threadCount);
  SetShowTileLoading(false);
}

TpvWMS::~TpvWMS() {
  if (pool_) pool_->StopAll();
  pool_.reset();
}

void SendProgress(std::uintptr_t what, std::intptr_t value) {
  // Nothing is sent while no progress window is set. The pre-loads send 1 with the level being
  // fetched and 3 with a box count.
  const platform::WindowHandle target = ProgressWnd.load();
  if (target != platform::WindowHandle::None)
    platform::SendNotifyMessage(target, kProgressMessage, what, value);
}

int32_t TpvWMS::LayerIndex() const { return GetLayIndexById(view_, tileLayerId_); }

void TpvWMS::SetMapId(int id) {
  TMapParams& map = MetaDataWebTool->GetMapById(id);
  const TLevelZeroGrid g = map.LevelZeroGrid();
  // mapId_ and map_ take the new map before SelectMapEx because UseHeaderUpdate reads both; set
  // later, the cache would get the old map's setting.
  mapId_ = id;
  map_ = &map;
  projKind_ = map.ProjKind();
  if (WMSCacheManager) WMSCacheManager->SelectMapEx(id, UseHeaderUpdate());
  grid_ = TTileGrid{g.xmin, g.ymin, g.roundedXmax, g.roundedYmax, g.columns, g.rows};
  level_ = 0;
  // Another map has a source of its own: what the last one did is no news.
  if (sourceState_.Reset()) ReportSourceState();
  if (pool_) {
    pool_->ResetHeaders();
    if (MapSourceKindOf(id) == MapSourceKind::kMapFolder && !map.ScriptText.empty()) pool_->CompileScripts();
  }
}

bool TpvWMS::UseHeaderUpdate() const {
  const TMapParams* map = map_.load();
  // Built-in maps always update by header; other maps only when the switch is on and the map's own
  // flag allows it.
  return (headerUpdate_ && map && map->LastModifyUpdateEngine) || MapSourceKindOf(mapId_) == MapSourceKind::kBuiltIn;
}

bool TpvWMS::UpdateView(double left, double bottom, double right, double top) {
  // The threads stop before the queue is cleared and refilled, so none goes on with the view that
  // was left. The return value is always false.
  pool_->StopAll();
  bool empty = true;
  {
    const std::lock_guard queueGuard(queue_.Lock());
    queue_.ClearLocked();
    // preLoad_ also picks the order: a view change during a pre-load plans column by column and
    // skips the filtering and placeholders below.
    const TMapParams* map = map_.load();
    // A refused plan leaves the queue empty: the map is only redrawn.
    PlanLevel(grid_, {mapId_, map->InvertedY, map->Ext}, level_, preLoad_, left, bottom, right, top,
              queue_.ItemsLocked());
    if (!preLoad_) {
      try {
        // The queue lock is held here, and tileListLock_ is taken under it, the only order in
        // which this file holds both.
        PrepareQueueLocked();
        if (showTileLoading_) {
          const std::lock_guard listGuard(tileListLock_);
          ClearPlaceholdersLocked(LayerIndex());
          DrawPlaceholdersLocked();
        }
      } catch (...) {
        // The threads still get whatever is queued.
      }
    }
    empty = queue_.ItemsLocked().empty();
  }
  // With nothing queued the map is redrawn at once; otherwise the threads are resumed and woken to
  // take the queue.
  if (empty) {
    FullReDraw(view_);
  } else {
    pool_->ResumeThreads();
    pool_->Wake();
  }
  return false;
}

void TpvWMS::PrepareQueueLocked() {
  auto& items = queue_.ItemsLocked();
  {
    const std::lock_guard listGuard(tileListLock_);
    const int32_t index = LayerIndex();
    // A tile already shown is dropped unless GetUIObjById gives 1 for its object, the value
    // IsMarkedStale treats as stale, so stale tiles are fetched again.
    std::erase_if(items, [&](const TQueueElement& element) {
      const auto it = shown_.find(element.key);
      return it != shown_.end() && GetUIObjById(view_, index, it->second) != 1;
    });
  }
  const TMapParams* map = map_.load();
  TWMSCacheManager* cache = WMSCacheManager.get();
  for (TQueueElement& element : items) element.GetCacheState(cache, map->CacheId, mapId_);
  // Puts cached tiles first and keeps the planned order within each group: A, B(cached),
  // C(cached), D becomes B, C, A, D.
  std::stable_partition(items.begin(), items.end(), [](const TQueueElement& e) { return e.inCache; });
}

void TpvWMS::DrawPlaceholdersLocked() {
  const int32_t index = LayerIndex();
  const std::string caption = platform::Utf8ToCp1251(kPlaceholderLoading);
  for (const TQueueElement& e : queue_.ItemsLocked()) {
    const TPointD outline[5] = {{e.left, e.bottom}, {e.left, e.top}, {e.right, e.top}, {e.right, e.bottom},
                                {e.left, e.bottom}};
    const int32_t id = CreateObj(view_, index, outline, 5, kRectangleMask);
    if (id < 0) continue;
    SetValueFieldObject(view_, index, id, 1, caption.c_str());
    placeholders_.insert_or_assign(e.key, id);
  }
}

void TpvWMS::StopLoading() { pool_->StopAll(); }

void TpvWMS::DeleteEntry(TTileList& list, TTileList::iterator it, int32_t index) {
  DeleteObj(view_, index, it->second);
  list.erase(it);
}

void TpvWMS::ClearTiles() {
  const std::lock_guard listGuard(tileListLock_);
  const int32_t index = LayerIndex();
  for (const auto& entry : shown_) DeleteObj(view_, index, entry.second);
  shown_.clear();
}

void TpvWMS::ClearOtherLevels() {
  const std::lock_guard listGuard(tileListLock_);
  const int32_t index = LayerIndex();
  const int level = level_;
  std::erase_if(shown_, [&](const auto& entry) {
    const std::optional<int> keyLevel = LevelOfKey(entry.first);
    // Keys whose level cannot be read are kept, as are keys of the current level.
    if (!keyLevel || *keyLevel == level) return false;
    DeleteObj(view_, index, entry.second);
    return true;
  });
}

void TpvWMS::ClearPlaceholdersLocked(int32_t index) {
  for (const auto& entry : placeholders_) DeleteObj(view_, index, entry.second);
  placeholders_.clear();
}

void TpvWMS::Redraw() { FullReDraw(view_); }

bool TpvWMS::ClaimRedraw() {
  // The latest request counts: requests of several threads keep the highest count.
  const std::uint64_t drawings = mapDrawings_.load();
  std::uint64_t asked = redrawAskedAt_.load();
  // The compare-exchange only raises redrawAskedAt_, so a thread that read an older count cannot
  // lower a later request's mark.
  while (asked < drawings && !redrawAskedAt_.compare_exchange_weak(asked, drawings)) {
  }
  // Only the first caller since the last RunClaimedRedraw gets true and must arrange the redraw.
  // If A and B call in turn while no claim is held, A gets true and B false.
  return !redrawClaimed_.exchange(true);
}

void TpvWMS::RunClaimedRedraw() {
  // The claim is freed first, so a request that comes during the redraw can claim again. With a
  // mark of 5 and 6 drawings, the map was drawn after the latest request and no redraw is added.
  redrawClaimed_ = false;
  if (redrawAskedAt_.load() == mapDrawings_.load()) Redraw();
}

void TpvWMS::SetShowTileLoading(bool on) {
  showTileLoading_ = on;
  const std::lock_guard listGuard(tileListLock_);
  ClearPlaceholdersLocked(LayerIndex());
}

void TpvWMS::SetConnectTimeout(int ms) { pool_->SetConnectTimeout(ms); }

void TpvWMS::SetReceiveTimeout(int ms) { pool_->SetReceiveTimeout(ms); }

TLayerSwitches TpvWMS::Switches() const {
  TLayerSwitches switches;
  switches.readFromCache = readFromCache_;
  switches.writeToCache = writeToCache_;
  switches.headerUpdate = UseHeaderUpdate();
  switches.showTileLoading = showTileLoading_;
  switches.preLoad = preLoad_;
  switches.skipExisting = skipExisting_;
  switches.idleSleepMs = idleSleepMs_;
  switches.requestDelayMs = requestDelayMs_;
  return switches;
}

void TpvWMS::SetHeaderUpdate(bool on) {
  headerUpdate_ = on;
  // The cache gets the effective value, which stays on for built-in maps even when on is false.
  if (WMSCacheManager) WMSCacheManager->SetHeaderUpdate(UseHeaderUpdate());
  pool_->ResetHeaders();
}

std::optional<int32_t> TpvWMS::ShownObject(const std::string& key) const {
  const std::lock_guard listGuard(tileListLock_);
  const auto it = shown_.find(key);
  if (it == shown_.end()) return std::nullopt;
  return it->second;
}

bool TpvWMS::IsMarkedStale(int32_t objectId) const {
  return GetUIObjById(view_, LayerIndex(), objectId) == 1;
}

bool TpvWMS::ShowTile(const TQueueElement& element, const std::string& bytes) {
  const int32_t index = LayerIndex();
  int32_t id = -1;
  // Empty bytes, or more than INT32_MAX of them, are not passed on and count as a failed picture.
  if (!bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT32_MAX))
    id = CreatePictureObjFromBuffer(view_, index, bytes.data(), static_cast<int32_t>(bytes.size()), element.left,
                                    element.bottom, element.right, element.top);
  if (id < 0) {
    RaiseError(TileErrorText("Ошибка при загрузке изображения.", element.key));
    OnTileNotLoaded(element.key, false);
    return false;
  }
  const std::lock_guard listGuard(tileListLock_);
  bool markedStale = false;
  const auto shown = shown_.find(element.key);
  if (shown == shown_.end()) {
    // Only a first copy of a stale tile is marked, by writing "1" into field 0; markedStale
    // records whether that write succeeded.
    if (element.stale) markedStale = SetValueFieldObject(view_, index, id, 0, "1");
  } else {
    // The new copy takes the old one's place, so that tiles fetched twice do
    // not pile up in the layer.
    DeleteEntry(shown_, shown, index);
  }
  const auto placeholder = placeholders_.find(element.key);
  // A placeholder stays under a tile just marked stale, unless header updates are in use.
  if (placeholder != placeholders_.end() && (!markedStale || UseHeaderUpdate()))
    DeleteEntry(placeholders_, placeholder, index);
  shown_.emplace(element.key, id);
  return true;
}

void TpvWMS::MarkFresh(const std::string& key) {
  const std::lock_guard listGuard(tileListLock_);
  const auto it = shown_.find(key);
  if (it != shown_.end()) SetValueFieldObject(view_, LayerIndex(), it->second, 0, "0");
}

void TpvWMS::OnTileNotLoaded(const std::string& key, bool notExists) {
  const std::lock_guard listGuard(tileListLock_);
  const int32_t index = LayerIndex();
  const auto placeholder = placeholders_.find(key);
  if (placeholder == placeholders_.end()) return;
  // A copy of the tile is already shown, so the failure only removes the placeholder.
  if (shown_.contains(key)) {
    DeleteEntry(placeholders_, placeholder, index);
    return;
  }
  const std::string caption = platform::Utf8ToCp1251(notExists ? kPlaceholderMissing : kPlaceholderNotLoaded);
  SetValueFieldObject(view_, index, placeholder->second, 1, caption.c_str());
  // Silver marks tiles the server does not have, red marks tiles that failed to load.
  SetPenObj(view_, index, placeholder->second, notExists ? kSilver : kRed, 2, 1);
}

void TpvWMS::OnQueueEmpty(std::uint64_t generation) {
  // Reports of an earlier generation are ignored, and the count restarts when a new generation
  // reports first.
  if (generation != pool_->Generation()) return;
  if (generation != runDryGeneration_) {
    runDryGeneration_ = generation;
    runDryReports_ = 0;
  }
  // Acts only once as many reports as threads have come. With 4 threads, the first three return
  // here and the fourth resets the count and goes on.
  if (++runDryReports_ < pool_->ThreadCount()) return;
  runDryReports_ = 0;
  // After a view's tiles, tiles of other levels are removed and the map is redrawn; a pre-load
  // leaves the layer as it is.
  if (!preLoad_) {
    ClearOtherLevels();
    FullReDraw(view_);
  }
  if (OnAllLoaded) OnAllLoaded();
}

void TpvWMS::RaiseError(const std::string& text) {
  if (OnError) OnError(text);
}

void TpvWMS::ReportSourceState() {
  if (OnSourceState) OnSourceState(sourceState_.Unreachable());
}

std::vector<std::pair<std::string, int32_t>> TpvWMS::ShownTiles() const {
  const std::lock_guard listGuard(tileListLock_);
  return {shown_.begin(), shown_.end()};
}

std::vector<std::pair<std::string, int32_t>> TpvWMS::Placeholders() const {
  const std::lock_guard listGuard(tileListLock_);
  return {placeholders_.begin(), placeholders_.end()};
}

void TpvWMS::AbortPreLoad() {
  // The threads stop first; the flag then ends FetchQueuedLevel's wait and the level loops of the
  // pre-loads.
  pool_->StopAll();
  abortPreLoad_ = true;
}

namespace {

// Stops the running downloads and marks a pre-load for as long as it lives;
// the pre-load flag is cleared however the pre-load ends.
class TPreLoadScope {
 public:
  TPreLoadScope(std::atomic<bool>& preLoad, std::atomic<bool>& abort, std::atomic<int>& failures,
                TLoadingThreadsManager& pool, TDownloadQueue& queue)
      : preLoad_(preLoad) {
    pool.StopAll();
    { const std::lock_guard queueGuard(queue.Lock()); }
    failures = 0;
    preLoad_ = true;
    // The abort flag is cleared here and not in the destructor, so an abort stays set until the
    // next pre-load starts.
    abort = false;
  }
  ~TPreLoadScope() { preLoad_ = false; }
  TPreLoadScope(const TPreLoadScope&) = delete;
  TPreLoadScope& operator=(const TPreLoadScope&) = delete;

 private:
  std::atomic<bool>& preLoad_;
};

}  // namespace

void TpvWMS::RunPreLoadLevels(int fromLevel, int toLevel, double left, double bottom, double right, double top,
                              TPreLoadReport& report) {
  for (int z = fromLevel; z <= toLevel && !abortPreLoad_; ++z) {
    SendProgress(1, z);
    TPlanResult plan;
    {
      const std::lock_guard queueGuard(queue_.Lock());
      queue_.ClearLocked();
      const TMapParams* map = map_.load();
      plan = PlanLevel(grid_, {mapId_, map->InvertedY, map->Ext}, z, true, left, bottom, right, top,
                       queue_.ItemsLocked());
    }
    if (!plan.Planned()) {
      ReportUnplannedLevel(z, plan, report);
      continue;
    }
    FetchQueuedLevel({});
  }
}

void TpvWMS::FetchQueuedLevel(const std::function<void()>& whileWaiting) {
  pool_->ResumeThreads();
  pool_->Wake();
  pool_->SetActive(true);
  // The wait ends when no thread is active and the queue is empty, or on abort; events are
  // processed about every 10 ms meanwhile.
  while ((pool_->AnyActive() || !queue_.Empty()) && !abortPreLoad_) {
    PumpMessagesFor(std::chrono::milliseconds(10));
    if (whileWaiting) whileWaiting();
  }
}

void TpvWMS::ReportUnplannedLevel(int level, const TPlanResult& result, TPreLoadReport& report) {
  const std::string text = PlanRefusalText(level, result);
  if (text.empty()) return;  // nothing of the map there: nothing to load
  const std::pair<int, TPlanOutcome> entry{level, result.outcome};
  // Each pair of level and outcome is reported once per pre-load, so several boxes refused for the
  // same reason at one level give one error.
  if (std::find(report.unplannedLevels.begin(), report.unplannedLevels.end(), entry) != report.unplannedLevels.end())
    return;
  report.unplannedLevels.push_back(entry);
  RaiseError(text);
}

TPreLoadReport TpvWMS::PreLoadArea(int fromLevel, int toLevel, bool skipExisting, int area) {
  const TPreLoadScope scope(preLoad_, abortPreLoad_, preLoadFailures_, *pool_, queue_);
  skipExisting_ = skipExisting;
  TPreLoadReport report;
  // The whole grid extent by default; area 1 takes the view's current rectangle.
  double left = grid_.xmin, bottom = grid_.ymin, right = grid_.xmax, top = grid_.ymax;
  if (area == 1) GetMapRect(view_, &left, &bottom, &right, &top);
  RunPreLoadLevels(fromLevel, toLevel, left, bottom, right, top, report);
  report.failedTiles = preLoadFailures_;
  return report;
}

TPreLoadReport TpvWMS::PreLoadLayerObjects(int fromLevel, int toLevel, bool skipExisting, int32_t layerIndex) {
  std::vector<TMapBox> boxes;
  const int32_t count = GetAmountAllObjects(view_, layerIndex);
  // A negative count gives an empty list, and objects whose box cannot be read are left out. With
  // no boxes, PreLoadBoxes returns an empty report after stopping the threads.
  std::vector<int32_t> ids(static_cast<std::size_t>(std::max(count, 0)));
  if (count > 0 && GetAllObjects(view_, layerIndex, ids.data())) {
    for (const int32_t id : ids) {
      TMapBox box;
      if (GetRectObj(view_, layerIndex, id, &box.left, &box.bottom, &box.right, &box.top)) boxes.push_back(box);
    }
  }
  return PreLoadBoxes(fromLevel, toLevel, skipExisting, boxes);
}

TPreLoadReport TpvWMS::PreLoadBoxes(int fromLevel, int toLevel, bool skipExisting, const std::vector<TMapBox>& boxes) {
  const TPreLoadScope scope(preLoad_, abortPreLoad_, preLoadFailures_, *pool_, queue_);
  skipExisting_ = skipExisting;
  TPreLoadReport report;
  if (boxes.empty()) return report;
  // Level by level, the tiles under all the boxes together, each fetched once;
  // the progress names the box whose tiles are being fetched.
  for (int z = fromLevel; z <= toLevel && !abortPreLoad_; ++z) {
    SendProgress(1, z);
    TBoxesPlan plan;
    std::size_t planned = 0;
    {
      const std::lock_guard queueGuard(queue_.Lock());
      queue_.ClearLocked();
      const TMapParams* map = map_.load();
      plan = PlanLevelOverBoxes(grid_, {mapId_, map->InvertedY, map->Ext}, z, boxes, queue_.ItemsLocked());
      planned = queue_.ItemsLocked().size();
    }
    for (const TPlanResult& refusal : plan.refusals) ReportUnplannedLevel(z, refusal, report);
    if (planned == 0) continue;
    std::size_t shown = BoxesAfterCurrent(plan.boxEnds, 0);
    SendProgress(3, static_cast<std::intptr_t>(shown));
    const auto followBoxes = [&] {
      // Tiles done are those planned minus those still queued; std::min keeps the difference from
      // wrapping below zero if the queue has grown.
      const std::size_t now = BoxesAfterCurrent(plan.boxEnds, planned - std::min(planned, queue_.Size()));
      // Progress is sent only when the value changes, and checked once more after the level's
      // tiles are fetched.
      if (now == shown) return;
      shown = now;
      SendProgress(3, static_cast<std::intptr_t>(shown));
    };
    FetchQueuedLevel(followBoxes);
    followBoxes();
  }
  report.failedTiles = preLoadFailures_;
  return report;
}

}  // namespace pv
