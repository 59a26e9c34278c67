#include "shims/http_server/worker_pool.h"

#include <algorithm>

namespace pv::httpd {

TWorkerPool::TWorkerPool(std::size_t maxWorkers, std::chrono::milliseconds idleLife)
    : maxWorkers_(std::max<std::size_t>(maxWorkers, 1)), idleLife_(idleLife) {}

TWorkerPool::~TWorkerPool() { Shutdown(); }

void TWorkerPool::Run(std::function<void()> job) {
  {
    const std::lock_guard guard(mutex_);
    jobs_.push_back(std::move(job));
    if (jobs_.size() > idle_ && workers_.size() < maxWorkers_) {
      // The thread is given its own place in the list, which it moves to the retired ones when it goes.
      const auto self = workers_.emplace(workers_.end());
      *self = std::thread([this, self] { Work(self); });
    }
  }
  wake_.notify_one();
}

void TWorkerPool::Shutdown() {
  TWorkers workers;
  {
    const std::lock_guard guard(mutex_);
    shuttingDown_ = true;
    workers.swap(workers_);
  }
  wake_.notify_all();
  for (std::thread& worker : workers) worker.join();
  JoinRetired();
}

std::size_t TWorkerPool::WorkerCount() const {
  const std::lock_guard guard(mutex_);
  return workers_.size();
}

void TWorkerPool::JoinRetired() {
  TWorkers retired;
  {
    const std::lock_guard guard(mutex_);
    retired.swap(retired_);
  }
  for (std::thread& worker : retired) worker.join();
}

void TWorkerPool::Work(TWorkers::iterator self) {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ++idle_;
      wake_.wait_for(lock, idleLife_, [this] { return !jobs_.empty() || shuttingDown_; });
      --idle_;
      if (jobs_.empty()) {
        // Shutdown joins it from its own list; a retiring thread hands itself to the next join.
        if (!shuttingDown_) retired_.splice(retired_.end(), workers_, self);
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace pv::httpd
