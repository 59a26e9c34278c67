#pragma once
// The download threads of a tiled web-map layer. The pool starts, wakes and
// stops its threads; every refresh gets a new number, and a thread's report
// that it ran dry counts only for the refresh that woke it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace pv {

class TpvWMS;
class TLoadingThread;

// How long a download may go without data before it counts as timed out.
inline constexpr int kDefaultReceiveTimeoutMs = 30000;

class TLoadingThreadsManager {
 public:
  TLoadingThreadsManager(TpvWMS& layer, int threadCount);
  // Tells every thread to end, then waits for each while window-thread calls
  // keep running, so that no thread is waited for while it waits for us.
  ~TLoadingThreadsManager();
  TLoadingThreadsManager(const TLoadingThreadsManager&) = delete;
  TLoadingThreadsManager& operator=(const TLoadingThreadsManager&) = delete;

  // n >= 1; stops the threads, then adds or ends threads until there are n.
  void SetThreadCount(int n);
  int ThreadCount() const { return static_cast<int>(threads_.size()); }
  TLoadingThread& Thread(int index) { return *threads_.at(static_cast<size_t>(index)); }

  // The threads take these on before their next request.
  void ResetHeaders();
  void CompileScripts();
  void SetConnectTimeout(int ms);
  int ConnectTimeout() const { return connectTimeoutMs_; }
  void SetReceiveTimeout(int ms);

  void ResumeThreads();
  // A new refresh: the count of run-dry reports starts again, the rotation
  // mark is dropped, OnLoadingStarted is raised and every thread is woken.
  void Wake();
  void SetActive(bool on);
  bool AnyActive() const;
  // Clears every thread's active flag and cuts its running request.
  void StopAll();
  std::uint64_t Generation() const { return generation_.load(); }

 private:
  TpvWMS& layer_;
  std::vector<std::unique_ptr<TLoadingThread>> threads_;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<int> connectTimeoutMs_{0};
  std::atomic<int> receiveTimeoutMs_{kDefaultReceiveTimeoutMs};
};

}  // namespace pv
