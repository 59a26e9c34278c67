// The local server's connection threads: added while jobs find every thread
// busy, never beyond their bound, and retired once idle, with what each
// keeps per thread going along.
#include "shims/http_server/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace {

using pv::httpd::TWorkerPool;

// A generous bound on what must happen: a hang guard, not a measurement.
constexpr auto kHangGuard = std::chrono::seconds(10);

bool BecomesTrue(const std::function<bool()>& done) {
  for (const auto give_up = std::chrono::steady_clock::now() + kHangGuard; !done();) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// What a thread keeps of its own, such as its client's upstream connections.
std::atomic<int> keptAlive{0};
struct KeptPerThread {
  KeptPerThread() { ++keptAlive; }
  ~KeptPerThread() { --keptAlive; }
};

TEST(HttpTransportWorkerPool, IdleThreadsRetireWithWhatTheyKeep) {
  constexpr std::size_t kBound = 4;
  TWorkerPool pool(kBound, std::chrono::milliseconds(50));
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  std::atomic<int> running{0}, done{0};
  auto job = [&] {
    thread_local KeptPerThread kept;
    ++running;
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return release; });
    ++done;
  };
  for (std::size_t i = 0; i < kBound + 2; ++i) pool.Run(job);
  ASSERT_TRUE(BecomesTrue([&] { return running.load() == static_cast<int>(kBound); }));
  EXPECT_EQ(pool.WorkerCount(), kBound) << "jobs beyond the bound wait for a thread";
  {
    const std::lock_guard guard(mutex);
    release = true;
  }
  released.notify_all();
  ASSERT_TRUE(BecomesTrue([&] { return done.load() == static_cast<int>(kBound + 2); }));

  EXPECT_TRUE(BecomesTrue([&] { return pool.WorkerCount() == 0 && keptAlive.load() == 0; }))
      << pool.WorkerCount() << " threads left, " << keptAlive.load() << " keeping their state";
  // A job after they all retired gets a thread again.
  pool.Run(job);
  EXPECT_TRUE(BecomesTrue([&] { return done.load() == static_cast<int>(kBound + 3); }));
  pool.Shutdown();
  EXPECT_EQ(keptAlive.load(), 0);
}

}  // namespace
