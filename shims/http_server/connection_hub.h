#pragma once
// The open connections of one server: each is served on a thread of its own,
// within kMaxConnectionsPerPeer per client address and kMaxConnections in
// all; a connection beyond either is answered 503 at once and closed, so that
// one client that opens many connections, or holds them open, leaves the
// others their threads.
#include "shims/http_server/http_server.h"
#include "shims/http_server/worker_pool.h"

#include <netinet/in.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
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
  void Serve(int socket, const TPeer& peer);
  void Forget(int socket, const std::string& address);

  const THandler handler_;
  std::mutex mutex_;
  std::map<std::string, std::size_t> perPeer_;
  std::set<int> open_;
  bool closing_ = false;
  TWorkerPool threads_{kMaxConnections};
};

}  // namespace pv::httpd
