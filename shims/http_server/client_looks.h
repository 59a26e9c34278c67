#pragma once
// How quiet the clients of connections are, looked at on their sockets
// without taking any of their bytes: the owner of many connections looks
// outside its lock, which its connections' threads wait for, and decides
// under it on what it saw.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace pv::httpd {

// How quiet a client is, or must be; each is quieter than the one before.
enum class TQuiet {
  Any,            // bytes of it wait to be read
  NothingUnread,  // none of its bytes waits to be read: the server waits for it, not it for the server
  HungUp,         // it has closed its side, with nothing unread: it takes no place from anyone
};

TQuiet QuietOf(int socket);

// A client to look at: its connection's socket, the stamp that tells the
// connection from a later one on the same socket, and how quiet it must be.
struct TWantedQuiet {
  int socket;
  std::uint64_t connection;
  TQuiet quiet;
};

class TClientLooks {
 public:
  // What the last round of looks saw of the connection's client, or a
  // hang-up that any round saw (a client that hung up stays so); nothing.
  std::optional<TQuiet> Of(int socket, std::uint64_t connection) const;
  // A new round: looks at the clients in their order, up to the first as
  // quiet as wanted. A socket may have been closed meanwhile and its number
  // given to another file: a look at that takes nothing from it, and counts
  // for no other connection.
  void LookAt(const std::vector<TWantedQuiet>& clients);

 private:
  struct TLook {
    std::uint64_t connection;
    TQuiet quiet;
    int round;
  };
  std::map<int, TLook> bySocket_;
  int round_ = 0;
};

}  // namespace pv::httpd
