#pragma once
// The connection workers of one listening address: a thread is added
// whenever a connection arrives and every worker is busy, up to a bound; idle
// workers stay for the next connections. A client that holds a connection open
// without finishing its request ties up one worker only until the server's
// read time-out, so the bound is what keeps many such clients from starving
// the others.
#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace pv::httpd {

class TWorkerPool final : public httplib::TaskQueue {
 public:
  explicit TWorkerPool(std::size_t maxWorkers);
  ~TWorkerPool() override;
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  void enqueue(std::function<void()> job) override;
  // Runs the jobs still queued, then joins every worker.
  void shutdown() override;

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
