/*
 * Reads request headers and writes bytes against a deadline. WaitFor polls until the socket is
 * ready, and each recv or send uses MSG_DONTWAIT, so a read or send that finds nothing to do loops
 * back to the wait instead of blocking. TRequestReader keeps the bytes read so far, with where the
 * first whole header ends and how far it has been scanned, so ReadHead, Head and DropHead can
 * serve several pipelined requests from one buffer. FinishSending half-closes the socket and
 * drains the client's last bytes for a bounded time and amount.
 */
#include "shims/http_server/connection_io.h"

#include "shims/http_server/request_head.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace pv::httpd {
namespace {

constexpr std::size_t kReadChunk = 16 * 1024;
// How long and how much a closing connection still takes in from the client.
constexpr auto kLingerTime = std::chrono::milliseconds(500);
constexpr std::size_t kMaxLingerBytes = 256 * 1024;

// Waits until the socket is ready for `events` or the deadline passes.
bool WaitFor(int socket, short events, TClock::time_point deadline) {
  for (;;) {
    // Rounds the time left up to whole milliseconds, so 0.3 ms left waits 1 ms rather than failing
    // at once; poll waits at most 60 s per call and the loop waits again until the deadline
    // passes.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
    if (left <= 0) return false;
    pollfd waiting{socket, events, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(std::min<long long>(left, 60000)));
    if (ready > 0) return true;
    // An interrupted poll waits again with the time left recomputed; a poll that timed out also
    // loops and then ends at the deadline check.
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

THeadRead TRequestReader::ReadHead(TClock::time_point deadline, TTakingObserver& observer) {
  for (;;) {
    // A header already buffered is returned without reading; one ending past kMaxRequestHeadBytes
    // leaves the buffer larger than that limit, so the next check reports it as TooLarge.
    if (HasWholeHead() && headEnd_ <= kMaxRequestHeadBytes) return THeadRead::Complete;
    if (buffer_.size() > kMaxRequestHeadBytes) return THeadRead::TooLarge;
    if (!WaitFor(socket_, POLLIN, deadline)) return THeadRead::TimedOut;
    // Asked after the wait and before recv, so the owner sees the connection as receiving, not
    // waiting, while its bytes are taken.
    if (!observer.Taking()) return THeadRead::Closed;
    const std::size_t had = buffer_.size();
    // Grows the buffer by a chunk to read into, then shrinks it to the bytes received; a failed
    // recv adds nothing.
    buffer_.resize(had + kReadChunk);
    const ssize_t got = ::recv(socket_, buffer_.data() + had, kReadChunk, MSG_DONTWAIT);
    buffer_.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    FindHeadEnd();
    // Reported even when the client closed or recv failed, so every Taking that returned true is
    // followed by Taken.
    observer.Taken(HasWholeHead());
    if (got == 0) return THeadRead::Closed;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return THeadRead::Closed;
  }
}

std::string_view TRequestReader::Head() const {
  return HasWholeHead() ? std::string_view(buffer_).substr(0, headEnd_) : std::string_view();
}

void TRequestReader::DropHead() {
  if (!HasWholeHead()) return;
  buffer_.erase(0, headEnd_);
  headEnd_ = std::string::npos;
  scanned_ = 0;
  // Searches the remaining bytes from their start, since scanned_ counted positions in the old
  // buffer.
  FindHeadEnd();
}

void TRequestReader::FindHeadEnd() {
  if (!HasWholeHead()) headEnd_ = RequestHeadEnd(buffer_, scanned_);
}

bool WriteAll(int socket, std::string_view bytes, TClock::time_point deadline) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL makes a closed peer an error return instead of SIGPIPE.
    const ssize_t sent = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!WaitFor(socket, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

void FinishSending(int socket) {
  ::shutdown(socket, SHUT_WR);
  const auto deadline = TClock::now() + kLingerTime;
  char sink[4096];
  // Drains until the client closes, an error, 500 ms, or 256 KiB taken, whichever comes first.
  for (std::size_t drained = 0; drained < kMaxLingerBytes && WaitFor(socket, POLLIN, deadline);) {
    const ssize_t got = ::recv(socket, sink, sizeof sink, MSG_DONTWAIT);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return;
    drained += static_cast<std::size_t>(std::max<ssize_t>(got, 0));
  }
}

}  // namespace pv::httpd
