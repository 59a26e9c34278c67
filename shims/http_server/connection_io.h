#pragma once
// Reading request headers from an accepted connection and writing answers to
// it, each against a deadline, so that a client that sends or takes its bytes
// slowly holds the connection's thread no longer than the deadline allows.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace pv::httpd {

using TClock = std::chrono::steady_clock;

enum class THeadRead { Complete, Closed, TimedOut, TooLarge };

// Told around each taking of a client's bytes, so that the connection's owner
// never counts a connection whose bytes are being taken as waiting for them.
class TTakingObserver {
 public:
  virtual ~TTakingObserver() = default;
  // Bytes have come and are about to be taken; false when the owner has
  // closed the connection meanwhile.
  virtual bool Taking() = 0;
  // They are taken: a whole header is buffered now, or more bytes are awaited.
  virtual void Taken(bool wholeHead) = 0;
};

// The bytes a connection has sent; the socket stays the caller's.
class TRequestReader {
 public:
  explicit TRequestReader(int socket) : socket_(socket) {}

  // Reads until a whole request header is buffered, the client closes or
  // fails (or the observer says the connection is closed), the deadline
  // passes or the header grows too long.
  THeadRead ReadHead(TClock::time_point deadline, TTakingObserver& observer);
  // Whether a whole header is buffered already (sent right after the last one).
  bool HasWholeHead() const { return headEnd_ != std::string::npos; }
  // The header of the last Complete read, its empty line included.
  std::string_view Head() const;
  // Drops that header; bytes the client sent after it stay for the next read.
  void DropHead();

 private:
  // Looks for the end of the first header among the buffered bytes not looked at yet.
  void FindHeadEnd();

  int socket_;
  std::string buffer_;
  std::size_t headEnd_ = std::string::npos;  // where the first buffered header ends; npos while it is not whole
  std::size_t scanned_ = 0;                  // bytes of the buffer looked at for that end
};

// Sends all bytes; false when the client fails or does not take them before the deadline.
bool WriteAll(int socket, std::string_view bytes, TClock::time_point deadline);

// Ends the sending side and lets the client's last bytes in for a moment
// before the caller closes the socket, so that closing with bytes unread does
// not reset the connection and lose the answer before the client has read it.
void FinishSending(int socket);

}  // namespace pv::httpd
