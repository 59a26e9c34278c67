/*
 * QuietOf peeks at most one byte without blocking or consuming it. TClientLooks remembers, per
 * socket, the stamp, the result and the round of its last look. LookAt starts a new round and
 * peeks clients in order until one is as quiet as wanted. Of answers only from the current round,
 * except for a hang-up, which lasts.
 */
#include "shims/http_server/client_looks.h"

#include <sys/socket.h>

#include <cerrno>

namespace pv::httpd {

TQuiet QuietOf(int socket) {
  char next = 0;
  const ssize_t unread = ::recv(socket, &next, 1, MSG_PEEK | MSG_DONTWAIT);
  if (unread > 0) return TQuiet::Any;
  // 0: the client has closed its side; a failure other than "nothing yet" ends the connection too.
  return unread == 0 || (errno != EAGAIN && errno != EWOULDBLOCK) ? TQuiet::HungUp : TQuiet::NothingUnread;
}

std::optional<TQuiet> TClientLooks::Of(int socket, std::uint64_t connection) const {
  const auto look = bySocket_.find(socket);
  if (look == bySocket_.end() || look->second.connection != connection) return std::nullopt;
  if (look->second.quiet != TQuiet::HungUp && look->second.round != round_) return std::nullopt;
  return look->second.quiet;
}

void TClientLooks::LookAt(const std::vector<TWantedQuiet>& clients) {
  ++round_;
  for (const TWantedQuiet& client : clients) {
    if (client.quiet == TQuiet::Any) return;  // no need to look
    std::optional<TQuiet> quiet = Of(client.socket, client.connection);
    if (!quiet) {
      quiet = QuietOf(client.socket);
      bySocket_[client.socket] = {client.connection, *quiet, round_};
    }
    if (*quiet >= client.quiet) return;
  }
}

}  // namespace pv::httpd
