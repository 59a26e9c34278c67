/*
 * Listens on a Unix stream socket and collects each connected peer's text up to a limit, handing
 * it to the handler when the peer closes, fails, fills the limit or times out. Accept registers a
 * notifier and a timer per peer, keyed by descriptor; Read and the timer both end in Finish, which
 * takes the peer out of the map so that a message is delivered once.
 */
#include "app/startup/command_socket.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace pv {

namespace {

constexpr int kBacklog = 50;

}  // namespace

TCommandSocket::TCommandSocket(const QByteArray& path, qint64 limit, int peerTimeoutMs, MessageHandler onMessage)
    : path_(path), limit_(limit), peerTimeoutMs_(peerTimeoutMs), onMessage_(std::move(onMessage)) {
  ::unlink(path_.constData());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path must leave room for the terminating zero, which the zeroed address supplies.
  if (path_.isEmpty() || path_.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return;
  std::memcpy(address.sun_path, path_.constData(), static_cast<size_t>(path_.size()));
  platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (socket.Get() < 0) return;
  // Any early return leaves listener_ without a socket and no notifier, so nothing is ever
  // accepted.
  if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) return;
  // Nobody can connect before listen(): the rights are the user's alone by then.
  if (::chmod(path_.constData(), S_IRWXU) != 0 || ::listen(socket.Get(), kBacklog) != 0) {
    ::unlink(path_.constData());
    return;
  }
  listener_ = std::move(socket);
  acceptable_ = new QSocketNotifier(listener_.Get(), QSocketNotifier::Read, this);
  connect(acceptable_, &QSocketNotifier::activated, this, &TCommandSocket::Accept);
}

TCommandSocket::~TCommandSocket() {
  for (auto& [fd, peer] : peers_) Release(peer);
  if (acceptable_) acceptable_->setEnabled(false);
  if (IsListening()) ::unlink(path_.constData());
}

void TCommandSocket::Accept() {
  for (;;) {
    const int fd = ::accept4(listener_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting any more
    }
    Peer& peer = peers_[fd];
    peer.socket = platform::UniqueFd(fd);
    peer.readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(peer.readable, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
    // A peer that never closes its end is dropped after a while.
    peer.timeout = new QTimer(this);
    peer.timeout->setSingleShot(true);
    connect(peer.timeout, &QTimer::timeout, this, [this, fd] { Finish(fd); });
    peer.timeout->start(peerTimeoutMs_);
    // Reads at once in case text has already arrived.
    Read(fd);
  }
}

bool TCommandSocket::ReadArrived(Peer& peer) {
  char buffer[4096];
  while (peer.text.size() < limit_) {
    // Example: with a limit of 10000 the reads ask for at most 4096, 4096 and then 1808 bytes.
    const size_t wanted = static_cast<size_t>(std::min<qint64>(sizeof buffer, limit_ - peer.text.size()));
    const ssize_t got = ::recv(peer.socket.Get(), buffer, wanted, 0);
    if (got > 0) {
      peer.text.append(buffer, static_cast<qsizetype>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // True only when the peer has nothing more for now, which keeps it open; 0 from recv means
      // it closed.
      return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);  // else closed or failed
    }
  }
  return false;  // the rest of a longer message is not read
}

void TCommandSocket::Read(int fd) {
  const auto it = peers_.find(fd);
  if (it != peers_.end() && !ReadArrived(it->second)) Finish(fd);
}

void TCommandSocket::Finish(int fd) {
  auto node = peers_.extract(fd);
  if (node.empty()) return;
  Peer& peer = node.mapped();
  // Takes any text still waiting, e.g. when the timer fires; a second Finish for the same
  // descriptor finds nothing and returns.
  ReadArrived(peer);
  Release(peer);
  onMessage_(std::string(peer.text.constData(), static_cast<size_t>(peer.text.size())));
}

void TCommandSocket::Release(Peer& peer) {
  // Called from their own signals: the notifier and the timer go once control is back in the loop.
  peer.readable->setEnabled(false);
  peer.readable->deleteLater();
  peer.timeout->stop();
  peer.timeout->deleteLater();
}

}  // namespace pv
