#pragma once
// A plain TCP connection to 127.0.0.1 (or another address of this machine)
// for sending a server bytes no HTTP client would send, from 127.0.0.1 or
// another address of 127.0.0.0/8 (all of them the loopback on Linux), so that
// one machine can be several clients. Reads give up after a generous 10 s.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

namespace pv::test {

class RawConnection {
 public:
  explicit RawConnection(int port, const char* from = "127.0.0.1", const char* to = "127.0.0.1")
      : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
    if (socket_ < 0) return;
    timeval limit{10, 0};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    // The local port is chosen at connect, knowing the server's address and
    // port, so that a client that reconnects thousands of times can reuse the
    // ports its closed connections hold in TIME_WAIT; a port chosen at bind
    // could not, and a second run of such a client would find none left.
    const int late = 1;
    ::setsockopt(socket_, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &late, sizeof late);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    if (::inet_pton(AF_INET, from, &source.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0)
      return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::inet_pton(AF_INET, to, &address.sin_addr) != 1) return;
    connected_ = ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~RawConnection() {
    if (socket_ >= 0) ::close(socket_);
  }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return connected_; }

  // False when the server took not all of it (it may close early).
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // Whether the server has sent something or closed the connection, waiting
  // for it up to the given time.
  bool Answered(std::chrono::milliseconds wait = {}) const {
    pollfd waiting{socket_, POLLIN, 0};
    return ::poll(&waiting, 1, static_cast<int>(wait.count())) > 0;
  }

  // Takes in what the server has sent, without waiting; whether it has
  // closed the connection (or it failed).
  bool Gone() {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (got > 0) continue;
      return got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
  }

  // Everything the server sends until it closes the connection or the read
  // limit passes.
  std::string ReadAll() {
    std::string received;
    for (std::string part = ReadHead(); !part.empty(); part = ReadHead()) received += part;
    return received;
  }

  // Everything until the server closes the connection, a complete header
  // block has arrived, or the read limit passes.
  std::string ReadHead() {
    std::string received;
    char buffer[4096];
    while (received.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = ::recv(socket_, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received.append(buffer, static_cast<std::size_t>(got));
    }
    return received;
  }

 private:
  int socket_;
  bool connected_ = false;
};

}  // namespace pv::test
