#pragma once
// The open connections of one server: each is served on a thread of its own,
// within kMaxConnectionsPerPeer per client address and kMaxConnections in
// all. When a newcomer finds no place, a connection that only waits for
// request bytes makes room, the one that has waited longest first, whether
// it is new or kept alive after an answer. For the limit of one address: one
// of that address whose client has closed it, else its longest waiting one,
// else one whose kept-alive answer is on its way (it closes once the answer
// has gone). For the limit of all: any waiting one, then one lingering after
// its last answer. Only when none is left (every connection is busy with a
// request) is the newcomer answered 503 and closed, so that clients that
// hold connections open without asking, or ask a byte at a time, take no
// place from those that ask, and a client that keeps within its own number
// of open connections, and waits for the answers it asked for, is never
// refused.
#include "shims/http_server/http_server.h"
#include "shims/http_server/worker_pool.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace pv::httpd {

struct TPeer;

class TConnectionHub {
 public:
  explicit TConnectionHub(THandler handler);
  ~TConnectionHub();
  TConnectionHub(const TConnectionHub&) = delete;
  TConnectionHub& operator=(const TConnectionHub&) = delete;

  // Takes an accepted socket and closes it when done with it.
  void Take(int socket, const sockaddr_in& peer);
  // Refuses connections from now on, cuts the open ones short and joins their threads.
  void CloseAll();

 private:
  class TStateOf;
  enum class TPhase {
    Waiting,     // for a request's header
    Receiving,   // taking bytes of a request's header that have come
    Working,     // reading a request's fields, answering it
    Answering,   // sending an answer after which it waits again
    LastAnswer,  // sending its last answer; no longer its address's, never cut
    Lingering,   // its last answer sent, letting the client's last bytes in
    Cut,         // closed for a newcomer, or to close once its answer has gone
  };
  struct TOpen {
    std::string peer;
    TPhase phase = TPhase::Waiting;
    std::uint64_t since = 0;  // when the phase began, in the order of the hub's events
  };

  static bool CountsTowardsPeer(TPhase phase);
  void Serve(int socket, const TPeer& peer);
  // Under the lock: whether the connection has room, after cutting what may make it.
  bool MakeRoom(const std::string& peer);
  // How quiet the client of a connection must be for the connection to give way.
  enum class TQuiet {
    Any,
    NothingUnread,  // none of its bytes waits to be read: the server waits for it, not it for the server
    HungUp,         // it has closed its side, with nothing unread: it takes no place from anyone
  };
  static bool IsQuiet(int socket, TQuiet quiet);
  // Under the lock: cuts the connection that has been in `phase` longest, of
  // `peer` when it is not empty, among those as quiet as asked; false when
  // there is none.
  bool CutLongest(TPhase phase, const std::string& peer, TQuiet quiet);
  // Under the lock: the connection stops counting towards its address (and,
  // when cut, towards all).
  void Leave(TOpen& connection, TPhase phase);
  void Forget(int socket);

  const THandler handler_;
  std::mutex mutex_;
  std::map<int, TOpen> open_;
  std::map<std::string, std::size_t> perPeer_;  // connections waiting, receiving, working or answering
  std::size_t counted_ = 0;                     // connections not cut
  std::uint64_t events_ = 0;
  bool closing_ = false;
  TWorkerPool threads_{kMaxConnections, std::chrono::seconds(kIdleThreadSeconds)};
};

}  // namespace pv::httpd
