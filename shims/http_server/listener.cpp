/*
 * Binds one IPv4 address and runs a thread that accepts its connections and hands each socket to
 * the connection hub. The thread polls both the listening socket and an eventfd; Close writes to
 * the eventfd to end that wait, joins the thread, and only then closes both descriptors, so the
 * thread never polls a closed one.
 */
#include "shims/http_server/listener.h"

#include "shims/http_server/connection_hub.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

namespace pv::httpd {

TListener::~TListener() { Close(); }

int TListener::Bind(const std::string& address, int port) {
  Close();
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(port));
  // Ports outside 1..65535 and text inet_pton cannot read as an IPv4 address are refused before
  // any socket is made.
  if (port < 1 || port > 65535 || ::inet_pton(AF_INET, address.c_str(), &where.sin_addr) != 1) return EINVAL;
  socket_ = platform::UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket_.IsOpen()) return errno;
  const int yes = 1;
  ::setsockopt(socket_.Get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // A long queue: connections of a burst wait in it rather than for the client's SYN retry.
  if (::bind(socket_.Get(), reinterpret_cast<const sockaddr*>(&where), sizeof where) != 0 ||
      ::listen(socket_.Get(), SOMAXCONN) != 0) {
    // Saved before Close, whose closing of the socket may change errno.
    const int error = errno;
    Close();
    return error;
  }
  return 0;
}

bool TListener::Start(TConnectionHub& hub) {
  // Needs a bound socket and refuses a second accepting thread.
  if (!socket_.IsOpen() || thread_.joinable()) return false;
  wake_ = platform::UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake_.IsOpen()) return false;
  thread_ = std::thread([this, &hub] { Accept(hub); });
  return true;
}

void TListener::Accept(TConnectionHub& hub) {
  pollfd waiting[2] = {{socket_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
  for (;;) {
    if (::poll(waiting, 2, -1) < 0 && errno != EINTR) return;
    // A wake on the eventfd ends the thread even when connections are queued.
    if (waiting[1].revents != 0) return;
    if (waiting[0].revents == 0) continue;
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    // Other accept failures loop back to poll without waiting.
    const int connection = ::accept4(socket_.Get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (connection >= 0) {
      hub.Take(connection, peer);
    } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      // Out of descriptors or memory: let open connections end before trying again.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

void TListener::Close() {
  if (thread_.joinable()) {
    const std::uint64_t one = 1;
    // Makes the eventfd readable, waking the poll; its result is not needed, since the thread only
    // looks at revents.
    [[maybe_unused]] const ssize_t written = ::write(wake_.Get(), &one, sizeof one);
    thread_.join();
  }
  wake_ = platform::UniqueFd();
  socket_ = platform::UniqueFd();
}

}  // namespace pv::httpd
