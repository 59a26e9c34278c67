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
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "webmap/script/script_support.h"
#include "webmap/tiles/queue_element.h"
#include "webmap/web/http_client.h"

namespace pv {

class TpvWMS;
class TMapParams;

class TLoadingThread {
 public:
  static constexpr int kIdleTimeoutMs = 30000;

  TLoadingThread(TpvWMS& layer, int index, int connectTimeoutMs);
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

 private:
  void Execute();
  void ServeOne();
  void HandleError(std::exception_ptr error);
  void TakePendingChanges(TMapParams& map);
  void SetOnlyHeaders(const std::vector<std::pair<std::string, std::string>>& headers);
  void ResetHeaders();
  std::string BuildPath(TMapParams& map);
  void Download(TMapParams& map, const std::string& path);
  bool ShowTileOnWindowThread();
  void ReportNotLoaded(bool notExists);
  void RequestRedraw();
  void RaiseError(const std::string& text);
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
  int appliedConnectTimeoutMs_ = -1;

  // Owned by the thread alone once it runs.
  THttpClient client_;
  std::set<std::string> headerNames_;
  TScriptSupport script_;
  TQueueElement current_;
  std::string bytes_;
  THttpReplyHeader lastHeader_;
  bool storedOk_ = false;
  int baseIndex_ = 0;
  std::mt19937 random_;
};

}  // namespace pv
