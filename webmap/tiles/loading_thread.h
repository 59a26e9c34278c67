#pragma once
// One download thread of a tiled web-map layer. It takes requests from the
// layer's queue, shows cached tiles, downloads the others with its own HTTP
// client (through the map's own compiled script for map folders), checks the
// answers and stores the tiles in the cache. Whatever touches the kernel or a
// window runs on the window thread through a blocking call, and the thread
// holds no lock while it waits for one.
//
// The window thread never changes the HTTP client or the script directly: it
// leaves requests (reset the headers, compile the script again, a new connect
// time-out) that the thread takes on before its next request.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "webmap/script/script_support.h"
#include "webmap/tiles/layer_switches.h"
#include "webmap/tiles/tile_job.h"
#include "webmap/web/http_client.h"

namespace pv {

class TpvWMS;
class TMapParams;

class TLoadingThread {
 public:
  TLoadingThread(TpvWMS& layer, int index, int connectTimeoutMs, int receiveTimeoutMs);
  // Ends the thread (see Terminate and WaitEnded).
  ~TLoadingThread();
  TLoadingThread(const TLoadingThread&) = delete;
  TLoadingThread& operator=(const TLoadingThread&) = delete;

  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  // Starts the thread the first time; it was created suspended.
  void Resume();
  bool Started() const { return thread_.joinable(); }
  // The thread becomes active for the refresh numbered `generation`.
  void Wake(std::uint64_t generation);
  void SetActive(bool on) { active_ = on; }
  bool Active() const { return active_; }
  bool Idle() const { return idle_; }
  // Clears the active flag and cuts the running request.
  void Stop();
  // Asks the loop to end and cuts the running request.
  void Terminate();
  // Window thread: runs pending window-thread calls until the loop has ended,
  // then joins the thread.
  void WaitEnded();

  void RequestResetHeaders() { resetHeadersPending_ = true; }
  void RequestCompile() { compilePending_ = true; }
  void RequestConnectTimeout(int ms) { connectTimeoutMs_ = ms; }
  void RequestReceiveTimeout(int ms) { receiveTimeoutMs_ = ms; }

 private:
  void Execute();
  // One request, step by step; each step returns false when the request ends there.
  void ServeOne(TTileJob& job);
  bool TakeRequest(TTileJob& job);
  bool ServeFromCache(TTileJob& job, const TMapParams& map);
  bool StillWanted(const TTileJob& job, const TMapParams& map, std::optional<int32_t> shownObject);
  bool Fetch(TTileJob& job, TMapParams& map);
  void Deliver(TTileJob& job, const TMapParams& map);

  void HandleError(std::exception_ptr error, const TTileJob& job);
  void TakePendingChanges(TMapParams& map);
  void SetOnlyHeaders(const std::vector<std::pair<std::string, std::string>>& headers);
  void ResetHeaders();
  std::string BuildPath(const TQueueElement& request, TMapParams& map);
  // False when the answer was cut short.
  bool Download(TTileJob& job, TMapParams& map, const std::string& path);
  bool ShowTileOnWindowThread(const TTileJob& job);
  void ReportNotLoaded(const std::string& key, bool notExists);
  void RequestRedraw();
  void RaiseError(const std::string& text);
  // Notes whether the source of the address answered; a change is reported
  // on the window thread. Nothing during a pre-load.
  void NoteSource(const std::string& url, bool answered);
  // In pre-load mode: the tile of the current request is not in the cache.
  void CountPreLoadFailure();
  bool Cancelled() const { return !active_ || terminated_; }
  template <typename F>
  void Synchronize(F function);

  TpvWMS& layer_;
  int index_;
  std::thread thread_;
  std::mutex wakeLock_;
  std::condition_variable wakeSignal_;
  std::atomic<bool> active_{false};
  std::atomic<bool> wake_{false};
  std::atomic<bool> idle_{true};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> ended_{false};
  std::atomic<std::uint64_t> wokenGeneration_{0};
  std::uint64_t activeGeneration_ = 0;
  std::atomic<bool> resetHeadersPending_{true};
  std::atomic<bool> compilePending_{true};
  std::atomic<int> connectTimeoutMs_;
  std::atomic<int> receiveTimeoutMs_;
  int appliedConnectTimeoutMs_ = -1;
  int appliedReceiveTimeoutMs_ = -1;

  // Owned by the thread alone once it runs.
  THttpClient client_;
  std::set<std::string> headerNames_;
  TScriptSupport script_;
  TLayerSwitches switches_;
  int baseIndex_ = 0;
  std::mt19937 random_;
};

}  // namespace pv
