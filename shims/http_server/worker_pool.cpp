#include "shims/http_server/worker_pool.h"

#include <algorithm>

namespace pv::httpd {

TWorkerPool::TWorkerPool(std::size_t maxWorkers) : maxWorkers_(std::max<std::size_t>(maxWorkers, 1)) {}

TWorkerPool::~TWorkerPool() { Shutdown(); }

void TWorkerPool::Run(std::function<void()> job) {
  {
    const std::lock_guard guard(mutex_);
    jobs_.push_back(std::move(job));
    if (jobs_.size() > idle_ && workers_.size() < maxWorkers_) workers_.emplace_back([this] { Work(); });
  }
  wake_.notify_one();
}

void TWorkerPool::Shutdown() {
  std::vector<std::thread> workers;
  {
    const std::lock_guard guard(mutex_);
    shuttingDown_ = true;
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (std::thread& worker : workers) worker.join();
}

void TWorkerPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait(lock, [this] { return !jobs_.empty() || shuttingDown_; });
      --idle_;
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace pv::httpd
