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
// refused. How quiet the clients are is looked at on their sockets outside
// the hub's lock, which every connection's thread takes.
#include "shims/http_server/client_looks.h"
#include "shims/http_server/http_server.h"
#include "shims/http_server/worker_pool.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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
    std::uint64_t since = 0;   // when the phase began, in the order of the hub's events
    std::uint64_t opened = 0;  // when it was taken: tells it from a later connection on the same socket
  };
  // A connection that may give way to a newcomer when its client is as quiet as asked.
  struct TCandidate {
    TWantedQuiet client;
    TPhase phase;
  };
  enum class TRoom { Made, None, LookFirst };

  static bool CountsTowardsPeer(TPhase phase);
  void Serve(int socket, const TPeer& peer);
  // Under the lock: the connections that may give way to a newcomer from
  // `peer`, in the order they are asked to; nothing when there is room.
  std::optional<std::vector<TCandidate>> Candidates(const std::string& peer) const;
  // Under the lock: room for the newcomer, after cutting the first candidate
  // as quiet as asked by the looks at the clients. LookFirst, with the
  // clients to look at in `toLook`, when a candidate before that one has not
  // been looked at (or passed over, when `passOverUnlooked`).
  TRoom MakeRoom(const std::string& peer, const TClientLooks& looks, bool passOverUnlooked,
                 std::vector<TWantedQuiet>& toLook);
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
