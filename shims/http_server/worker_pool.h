#pragma once
// The connection threads of one server: a thread is added whenever a job
// arrives and every thread is busy, up to a bound; a thread that finds no job
// for its idle life retires, taking its thread-local state (such as a kept
// upstream connection) with it. Jobs beyond the bound wait for a thread.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace pv::httpd {

class TWorkerPool final {
 public:
  explicit TWorkerPool(std::size_t maxWorkers, std::chrono::milliseconds idleLife);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Also starts a thread for it when every thread is busy; never waits for one to end.
  void Run(std::function<void()> job);
  // Joins the threads that have retired: a retiring thread may still be
  // closing its upstream connections, so callers do this where no lock of
  // theirs is held.
  void JoinRetired();
  // Runs the jobs still queued, then joins every worker.
  void Shutdown();
  // Threads that have not retired.
  std::size_t WorkerCount() const;

 private:
  using TWorkers = std::list<std::thread>;
  void Work(TWorkers::iterator self);

  const std::size_t maxWorkers_;
  const std::chrono::milliseconds idleLife_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  TWorkers workers_;
  TWorkers retired_;  // ended or about to end; joined by JoinRetired or Shutdown
  std::size_t idle_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace pv::httpd
