#pragma once
// The connection threads of one server: a thread is added whenever a job
// arrives and every thread is busy, up to a bound; idle threads stay for the
// next jobs. Jobs beyond the bound wait for a thread.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pv::httpd {

class TWorkerPool final {
 public:
  explicit TWorkerPool(std::size_t maxWorkers);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  void Run(std::function<void()> job);
  // Runs the jobs still queued, then joins every worker.
  void Shutdown();

 private:
  void Work();

  const std::size_t maxWorkers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> workers_;
  std::size_t idle_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace pv::httpd
