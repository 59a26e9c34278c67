#include "shims/http_server/connection_hub.h"

#include "shims/http_server/connection_io.h"
#include "shims/http_server/request_exchange.h"
#include "shims/http_server/serve_connection.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>

namespace pv::httpd {
namespace {

TPeer PeerOf(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return {text, std::to_string(ntohs(address.sin_port))};
}

// Answers without waiting on the client and closes: the accepting thread must not stall.
void Refuse(int socket) {
  char sink[4096];
  while (::recv(socket, sink, sizeof sink, MSG_DONTWAIT) > 0) {
  }
  const std::string refusal = RefusalBytes(503);
  ::send(socket, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::shutdown(socket, SHUT_WR);
  ::close(socket);
}

}  // namespace

TConnectionHub::TConnectionHub(THandler handler) : handler_(std::move(handler)) {}

TConnectionHub::~TConnectionHub() { CloseAll(); }

void TConnectionHub::Take(int socket, const sockaddr_in& address) {
  TPeer peer = PeerOf(address);
  {
    const std::lock_guard guard(mutex_);
    std::size_t& fromPeer = perPeer_[peer.address];
    if (closing_ || fromPeer >= kMaxConnectionsPerPeer || open_.size() >= kMaxConnections) {
      if (fromPeer == 0) perPeer_.erase(peer.address);
      Refuse(socket);
      return;
    }
    ++fromPeer;
    open_.insert(socket);
    // Headers and body go out as separate writes; without this the second
    // waits for the client's delayed acknowledgement.
    const int yes = 1;
    ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // Under the lock, so that CloseAll, once it holds it, sees no job come after it.
    threads_.Run([this, socket, peer = std::move(peer)] { Serve(socket, peer); });
  }
}

void TConnectionHub::Serve(int socket, const TPeer& peer) {
  ServeConnection(socket, peer, handler_);
  FinishSending(socket);
  Forget(socket, peer.address);
}

void TConnectionHub::Forget(int socket, const std::string& address) {
  const std::lock_guard guard(mutex_);
  // Closed under the lock: CloseAll never shuts down a number already given to another socket.
  ::close(socket);
  open_.erase(socket);
  if (--perPeer_[address] == 0) perPeer_.erase(address);
}

void TConnectionHub::CloseAll() {
  {
    const std::lock_guard guard(mutex_);
    closing_ = true;
    for (const int socket : open_) ::shutdown(socket, SHUT_RDWR);
  }
  threads_.Shutdown();
}

}  // namespace pv::httpd
