#pragma once
// The open connections of one server: each is served on a thread of its own,
// within kMaxConnectionsPerPeer per client address and kMaxConnections in
// all. When a newcomer finds no place, a connection that only waits for a
// request makes room, the one that has waited longest first: for the limit
// of one address a kept-alive connection of that address, for the limit of
// all any waiting connection (kept alive, or still sending its first header),
// then one lingering after its last answer. Only when none is left is the
// newcomer answered 503 and closed, so that clients that hold connections
// open without asking take no place from those that ask.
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
    Waiting,    // for a request's header
    Working,    // reading a request's fields, answering it
    Answering,  // sending its last answer; no longer its address's, never cut
    Lingering,  // its last answer sent, letting the client's last bytes in
    Cut,        // closed for a newcomer; its thread is ending
  };
  struct TOpen {
    std::string peer;
    TPhase phase = TPhase::Waiting;
    bool keptAlive = false;   // answered a request already
    std::uint64_t since = 0;  // when the phase began, in the order of the hub's events
  };

  static bool CountsTowardsPeer(TPhase phase);
  void Serve(int socket, const TPeer& peer);
  // Under the lock: whether the connection has room, after cutting what may make it.
  bool MakeRoom(const std::string& peer);
  // Under the lock: cuts the connection that has been in `phase` longest, of
  // `peer` (and kept alive) when it is not empty; false when there is none.
  bool CutLongest(TPhase phase, const std::string& peer);
  // Under the lock: the connection stops counting towards its address (and,
  // when cut, towards all).
  void Leave(TOpen& connection, TPhase phase);
  void Forget(int socket);

  const THandler handler_;
  std::mutex mutex_;
  std::map<int, TOpen> open_;
  std::map<std::string, std::size_t> perPeer_;  // connections waiting or working
  std::size_t counted_ = 0;                     // connections not cut
  std::uint64_t events_ = 0;
  bool closing_ = false;
  TWorkerPool threads_{kMaxConnections, std::chrono::seconds(kIdleThreadSeconds)};
};

}  // namespace pv::httpd
