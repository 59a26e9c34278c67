#pragma once
// A tile server on 127.0.0.1 for the local server's tests to relay from: it
// records every request and answers as the test tells it.
#include <httplib.h>

#include "support/local_http_server.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pv::test {

// The bytes of every image the upstream gives.
inline std::string TileBytes() { return std::string("\x89PNG\r\n\x1a\n\0tile", 12); }

// What the upstream answers.
enum class Upstream { Image, NotFound, Html, Bytes, Oversized, Stall, Unavailable };

class UpstreamTiles {
 public:
  static constexpr std::size_t kUpstreamThreads = 128;

  UpstreamTiles() {
    server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
      Upstream mode;
      {
        std::unique_lock lock(mutex_);
        seen_.push_back(request);
        changed_.notify_all();
        mode = mode_;
        if (mode == Upstream::Stall && !changed_.wait_for(lock, std::chrono::seconds(10), [this] { return released_; }))
          stallRanOut_ = true;
      }
      switch (mode) {
        case Upstream::Image:
          response.set_content(TileBytes(), "image/png");
          break;
        case Upstream::NotFound:
          response.status = 404;
          response.set_content("no such tile", "text/plain");
          break;
        case Upstream::Unavailable:
          response.status = 503;
          response.set_content("down for maintenance", "text/plain");
          break;
        case Upstream::Html:
          response.set_content("<html><script>alert(1)</script></html>", "text/html");
          break;
        case Upstream::Bytes:
          response.set_content(TileBytes(), "application/octet-stream");
          break;
        case Upstream::Stall:
        case Upstream::Oversized:
          response.set_content(std::string(9 * 1024 * 1024, 'x'), "image/png");
          break;
      }
    });
    // A thread for each connection a loaded local server keeps open to it, as
    // a real tile server has: with the library's few, kept-alive connections
    // would leave the others waiting in its queue.
    server_.new_task_queue = [] { return new httplib::ThreadPool(kUpstreamThreads); };
    runner_ = std::make_unique<LocalHttpServer>(server_);
  }
  ~UpstreamTiles() {
    Release();
    runner_.reset();
  }

  std::string Base(const std::string& folder) const {
    return "http://127.0.0.1:" + std::to_string(runner_->Port()) + "/" + folder + "/";
  }
  void Answer(Upstream mode) {
    const std::lock_guard guard(mutex_);
    mode_ = mode;
  }
  std::vector<httplib::Request> Seen() {
    const std::lock_guard guard(mutex_);
    return seen_;
  }
  void WaitForRequest() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !seen_.empty(); });
  }
  // Lets a stalled answer go; false when it had already given up waiting.
  bool Release() {
    const std::lock_guard guard(mutex_);
    released_ = true;
    changed_.notify_all();
    return !stallRanOut_;
  }

 private:
  httplib::Server server_;
  std::unique_ptr<LocalHttpServer> runner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
  bool stallRanOut_ = false;
  Upstream mode_ = Upstream::Image;
  std::vector<httplib::Request> seen_;
};

}  // namespace pv::test
