#pragma once
// A search service on 127.0.0.1 with canned answers: it records the target
// (path and query, as sent) of every request and answers with the body the
// test gives, or holds the answer back until released, or sends an answer
// that never ends.
#include <httplib.h>

#include "support/local_http_server.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace pv::test {

class SearchService {
 public:
  SearchService() {
    server_.Get("/s", [this](const httplib::Request& request, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      targets_.push_back(request.target);
      changed_.notify_all();
      if (stall_) changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
      response.status = status_;
      if (endless_) {
        // Results until the client hangs up or the server stops.
        response.set_chunked_content_provider("text/xml; charset=utf-8", [](size_t offset, httplib::DataSink& sink) {
          static const std::string kStart = R"(<response><status code="1"/><results>)";
          static const std::string kMore = []{
            std::string results;
            while (results.size() < 64 * 1024) results += "<result><object><extent>(1 2,3 4)</extent></object></result>";
            return results;
          }();
          const std::string& chunk = offset == 0 ? kStart : kMore;
          return sink.write(chunk.data(), chunk.size());
        });
        return;
      }
      response.set_content(body_, "text/xml; charset=utf-8");
    });
    runner_ = std::make_unique<LocalHttpServer>(server_);
  }
  ~SearchService() {
    Release();
    runner_.reset();
  }

  // The search base address.
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(runner_->Port()) + "/s"; }
  std::string Root() const { return "http://127.0.0.1:" + std::to_string(runner_->Port()); }

  void Answer(std::string body, int status = 200) {
    const std::lock_guard guard(mutex_);
    body_ = std::move(body);
    status_ = status;
  }
  // Every later answer goes on for ever.
  void AnswerEndlessly() {
    const std::lock_guard guard(mutex_);
    endless_ = true;
  }
  // Answers are held back until Release.
  void Stall() {
    const std::lock_guard guard(mutex_);
    stall_ = true;
    released_ = false;
  }
  void Release() {
    const std::lock_guard guard(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> Targets() {
    const std::lock_guard guard(mutex_);
    return targets_;
  }
  bool WaitForRequests(size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return targets_.size() >= count; });
  }

 private:
  httplib::Server server_;
  std::unique_ptr<LocalHttpServer> runner_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> targets_;
  std::string body_ = R"(<response><status code="1"/></response>)";
  int status_ = 200;
  bool stall_ = false;
  bool released_ = false;
  bool endless_ = false;
};

// Canned answers of the service.
inline std::string AddressAnswer(const std::string& results) {
  return R"(<?xml version="1.0" encoding="utf-8"?><response><status code="1"/><results>)" + results +
         "</results></response>";
}
inline std::string AddressEntry(const std::string& text, const std::string& extent) {
  return "<result><object><address><text>" + text + "</text></address><extent>" + extent +
         R"(</extent><type code="street"/></object></result>)";
}
inline std::string RouteAnswer(const std::string& segments) {
  return R"(<?xml version="1.0" encoding="utf-8"?><response><status code="1"/><route>)"
         R"(<summary><distance meters="2550">2,55 км</distance></summary><geometry>)" +
         segments + "</geometry></route></response>";
}

}  // namespace pv::test
