#pragma once
// The tiled web-map layer: keeps one kernel layer of a map view filled with
// the tiles of one catalogue map at the current level. It plans the tiles of
// the visible rectangle, drops those already shown, puts cached tiles first,
// shows placeholders while tiles load and hands the work to its download
// threads. Everything here runs on the window thread; the download threads
// reach it only through the queue and tile-list locks and through calls they
// have the window thread run.
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "polvex.h"
#include "webmap/projection/table_to_map.h"
#include "webmap/tiles/download_queue.h"
#include "webmap/tiles/layer_switches.h"
#include "webmap/tiles/tile_planner.h"
#include "webmap/tiles/tile_source_state.h"

class QObject;

namespace pv {

class TMapParams;
class TLoadingThreadsManager;

inline constexpr char kPlaceholderLoading[] = "Загрузка тайла...";
inline constexpr char kPlaceholderNotLoaded[] = "Тайл не загружен";
inline constexpr char kPlaceholderMissing[] = "Тайл не существует";
inline constexpr pv_colorref kSilver = 0xC0C0C0;
inline constexpr pv_colorref kRed = 0x0000FF;
inline constexpr unsigned kProgressMessage = 0x0400 + 77;  // WM_USER + 77

// What a pre-load came to: the tiles that failed to download or to be
// stored, and the levels left out (each level and reason once), which are
// also reported through OnError as they happen.
struct TPreLoadReport {
  int failedTiles = 0;
  std::vector<std::pair<int, TPlanOutcome>> unplannedLevels;
};

// Sends kProgressMessage to ProgressWnd, when there is one, without waiting.
void SendProgress(std::uintptr_t what, std::intptr_t value);

class TpvWMS {
 public:
  // threadCount must be positive. Creates the tile cache with the file name
  // when there is none yet, makes catalogue entry 0 current and creates the
  // threads (suspended: the first refresh with work starts them).
  TpvWMS(PvMapView* view, int threadCount, int32_t tileLayerId, const QString& cacheFileName);
  // Stops and ends the threads; tile objects stay with the kernel layer.
  // Must go before the kernel view it draws on.
  ~TpvWMS();
  TpvWMS(const TpvWMS&) = delete;
  TpvWMS& operator=(const TpvWMS&) = delete;

  // Makes the catalogue entry with the id current, at level 0.
  void SetMapId(int id);
  // Re-plans the current level for the map rectangle and starts the threads.
  bool UpdateView(double left, double bottom, double right, double top);
  void StopLoading();
  void ClearTiles();
  void ClearOtherLevels();
  void Redraw();
  // Redraws asked for by the loading threads are merged: a request made while
  // an earlier one waits to start is dropped (the earlier one shows it too).
  // ClaimRedraw is false then; a claimed redraw runs RunClaimedRedraw on the
  // window thread, or gives the claim back when it cannot run. When the whole
  // map was drawn after the latest request, that drawing showed everything
  // the request was for, and the claimed redraw draws nothing.
  bool ClaimRedraw();
  void RunClaimedRedraw();
  void ReleaseRedrawClaim() { redrawClaimed_ = false; }
  // Window thread: the view has drawn every layer anew (its map-drawn event).
  void NoteMapDrawn() { ++mapDrawings_; }
  bool UseHeaderUpdate() const;
  void SetShowTileLoading(bool on);
  bool ShowTileLoading() const { return showTileLoading_; }
  void SetConnectTimeout(int ms);
  // The longest a download may go without any data arriving.
  void SetReceiveTimeout(int ms);
  void SetHeaderUpdate(bool on);
  bool HeaderUpdate() const { return headerUpdate_; }

  // Fetches tiles into the cache only, level after level, pumping window
  // messages until each level is done or AbortPreLoad. area 0: the whole
  // extent, 1: the window's map rectangle.
  TPreLoadReport PreLoadArea(int fromLevel, int toLevel, bool skipExisting, int area);
  // The same over the bounding box of every object of the kernel layer.
  TPreLoadReport PreLoadLayerObjects(int fromLevel, int toLevel, bool skipExisting, int32_t layerIndex);
  // The same over the boxes (map units): each level's tiles under all of
  // them, each tile fetched once.
  TPreLoadReport PreLoadBoxes(int fromLevel, int toLevel, bool skipExisting, const std::vector<TMapBox>& boxes);
  void AbortPreLoad();

  int32_t LayerIndex() const;
  PvMapView* View() const { return view_; }
  int CurrentLevel() const { return level_; }
  void SetCurrentLevel(int level) { level_ = level; }
  const TTileGrid& Grid() const { return grid_; }
  int MapId() const { return mapId_; }
  int ProjKind() const { return projKind_; }
  TMapParams* CurrentMap() const { return map_; }
  bool ReadFromCache() const { return readFromCache_; }
  void SetReadFromCache(bool on) { readFromCache_ = on; }
  bool WriteToCache() const { return writeToCache_; }
  void SetWriteToCache(bool on) { writeToCache_ = on; }
  bool PreLoading() const { return preLoad_; }
  bool SkipExisting() const { return skipExisting_; }
  int IdleSleepMs() const { return idleSleepMs_; }
  unsigned RequestDelayMs() const { return requestDelayMs_; }
  // The switches above, read together (any thread).
  TLayerSwitches Switches() const;
  TLoadingThreadsManager& Pool() { return *pool_; }
  TDownloadQueue& Queue() { return queue_; }

  // Texts of OnError are UTF-8.
  std::function<void()> OnLoadingStarted;
  std::function<void()> OnAllLoaded;
  std::function<void(const std::string&)> OnError;
  // The current map's tile source stopped answering (its "scheme://host:port")
  // or answers again (empty); raised on the window thread at each change.
  std::function<void(const std::string&)> OnSourceState;

  // --- Used by the download side. ---
  // The object that runs the threads' calls on the window thread.
  QObject* WindowContext() const { return windowContext_.get(); }
  // Any thread: the object that shows the key, when there is one.
  std::optional<int32_t> ShownObject(const std::string& key) const;
  // Window thread: whether the shown object carries the stale mark.
  bool IsMarkedStale(int32_t objectId) const;
  // Window thread: puts the tile's picture on the map; false when the bytes
  // make no picture (reported through OnError and the placeholder).
  bool ShowTile(const TQueueElement& element, const std::string& bytes);
  // Window thread: the shown copy was confirmed by the server.
  void MarkFresh(const std::string& key);
  // Window thread: the placeholder shows that the tile failed.
  void OnTileNotLoaded(const std::string& key, bool notExists);
  // Any thread: a tile of the running pre-load failed.
  void NotePreLoadFailure() { ++preLoadFailures_; }
  // Window thread: a thread ran dry in the refresh numbered `generation`.
  void OnQueueEmpty(std::uint64_t generation);
  void RaiseError(const std::string& text);
  // Any thread: what the threads found of the tile source.
  TTileSourceState& SourceState() { return sourceState_; }
  // Window thread: OnSourceState with the state found.
  void ReportSourceState();
  // The shown tiles, key and object id (a copy, for inspection).
  std::vector<std::pair<std::string, int32_t>> ShownTiles() const;
  std::vector<std::pair<std::string, int32_t>> Placeholders() const;

 private:
  // Tile key -> kernel object id.
  using TTileList = std::unordered_map<std::string, int32_t>;
  void DeleteEntry(TTileList& list, TTileList::iterator it, int32_t index);
  void ClearPlaceholdersLocked(int32_t index);
  void PrepareQueueLocked();
  void DrawPlaceholdersLocked();
  void RunPreLoadLevels(int fromLevel, int toLevel, double left, double bottom, double right, double top,
                        TPreLoadReport& report);
  // Runs the download threads over the queued tiles until they are done or
  // the pre-load is aborted, pumping window messages and calling whileWaiting
  // (when set) between rounds.
  void FetchQueuedLevel(const std::function<void()>& whileWaiting);
  // Reports a level the pre-load leaves out, once per level and reason.
  void ReportUnplannedLevel(int level, const TPlanResult& result, TPreLoadReport& report);

  PvMapView* view_;
  int32_t tileLayerId_;
  std::unique_ptr<QObject> windowContext_;
  std::atomic<bool> showTileLoading_{false};
  std::atomic<bool> redrawClaimed_{false};
  // Whole drawings of the map so far, and their count at the latest redraw request.
  std::atomic<std::uint64_t> mapDrawings_{0};
  std::atomic<std::uint64_t> redrawAskedAt_{0};
  std::atomic<bool> headerUpdate_{false};
  std::atomic<int> mapId_{0};
  int projKind_ = 1;
  std::atomic<TMapParams*> map_{nullptr};
  TTileGrid grid_;
  std::atomic<int> level_{0};
  std::atomic<bool> preLoad_{false};
  std::atomic<bool> abortPreLoad_{false};
  std::atomic<bool> skipExisting_{false};
  std::atomic<int> preLoadFailures_{0};
  std::atomic<bool> readFromCache_{true};
  std::atomic<bool> writeToCache_{true};
  int idleSleepMs_ = 100;
  unsigned requestDelayMs_ = 0;
  TDownloadQueue queue_;
  mutable std::mutex tileListLock_;
  TTileList shown_;
  TTileList placeholders_;
  int runDryReports_ = 0;
  std::uint64_t runDryGeneration_ = 0;
  TTileSourceState sourceState_;
  std::unique_ptr<TLoadingThreadsManager> pool_;
};

}  // namespace pv
