#pragma once
// Runs a cpp-httplib server on 127.0.0.1 on a free port for as long as the
// object lives. Declare it after the server it runs, so that it stops the
// server before the server goes away.
#include <httplib.h>

#include <thread>

namespace pv::test {

class LocalHttpServer {
 public:
  explicit LocalHttpServer(httplib::Server& server) : server_(server) {
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
  }
  ~LocalHttpServer() {
    server_.stop();
    thread_.join();
  }
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int Port() const { return port_; }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace pv::test
