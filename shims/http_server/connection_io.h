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

// The bytes a connection has sent; the socket stays the caller's.
class TRequestReader {
 public:
  explicit TRequestReader(int socket) : socket_(socket) {}

  // Reads until a whole request header is buffered, the client closes or
  // fails, the deadline passes or the header grows too long.
  THeadRead ReadHead(TClock::time_point deadline);
  // The header of the last Complete read, its empty line included.
  std::string_view Head() const { return std::string_view(buffer_).substr(0, headEnd_); }
  // Drops that header; bytes the client sent after it stay for the next read.
  void DropHead();

 private:
  int socket_;
  std::string buffer_;
  std::size_t headEnd_ = 0;
  std::size_t scanFrom_ = 0;
};

// Sends all bytes; false when the client fails or does not take them before the deadline.
bool WriteAll(int socket, std::string_view bytes, TClock::time_point deadline);

// Ends the sending side and lets the client's last bytes in for a moment
// before the caller closes the socket, so that closing with bytes unread does
// not reset the connection and lose the answer before the client has read it.
void FinishSending(int socket);

}  // namespace pv::httpd
