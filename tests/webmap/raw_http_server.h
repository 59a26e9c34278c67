#pragma once
// A bare HTTP server on 127.0.0.1 for the download threads: it keeps every
// request head exactly as it came and sends back whatever bytes it is given,
// whole or broken, or holds the connection open without a word.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pv_test {

class RawHttpServer {
 public:
  RawHttpServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 64);
    socklen_t length = sizeof address;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { AcceptLoop(); });
  }
  ~RawHttpServer() {
    {
      const std::lock_guard guard(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    acceptor_.join();
    for (std::thread& connection : connections_) connection.join();
    close(listener_);
  }
  RawHttpServer(const RawHttpServer&) = delete;
  RawHttpServer& operator=(const RawHttpServer&) = delete;

  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Every later request gets these bytes, then the connection closes. No
  // bytes: the connection closes at once.
  void Answer(std::string bytes) {
    const std::lock_guard guard(mutex_);
    answer_ = std::move(bytes);
    hang_ = false;
    requests_.clear();
  }
  // Later requests get no answer; their connections stay open until the server ends.
  void Hang() {
    const std::lock_guard guard(mutex_);
    hang_ = true;
    requests_.clear();
  }
  // The request heads received since the last Answer or Hang, in arrival order.
  std::vector<std::string> Requests() {
    const std::lock_guard guard(mutex_);
    return requests_;
  }
  std::size_t RequestCount() { return Requests().size(); }

  static std::string Reply(const std::string& statusLine, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
  }
  static std::string Png(const std::string& png) {
    return Reply("200 OK", "Content-Type: image/png\r\nContent-Length: " + std::to_string(png.size()) + "\r\n", png);
  }

 private:
  void AcceptLoop() {
    for (;;) {
      {
        const std::lock_guard guard(mutex_);
        if (stopping_) return;
      }
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 20) <= 0) continue;
      const int connection = accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      connections_.emplace_back([this, connection] { Serve(connection); });
    }
  }

  void Serve(int connection) {
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      head.append(buffer, static_cast<std::size_t>(got));
    }
    std::string answer;
    {
      std::unique_lock lock(mutex_);
      requests_.push_back(head);
      if (hang_) changed_.wait(lock, [this] { return stopping_; });
      answer = answer_;
    }
    for (std::size_t sent = 0; sent < answer.size();) {
      const ssize_t put = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) break;
      sent += static_cast<std::size_t>(put);
    }
    shutdown(connection, SHUT_WR);
    while (recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
    close(connection);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // touched by the acceptor alone until it ends
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string answer_;
  bool hang_ = false;
  bool stopping_ = false;
  std::vector<std::string> requests_;
};

}  // namespace pv_test
