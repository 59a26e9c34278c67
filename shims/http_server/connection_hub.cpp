#include "shims/http_server/connection_hub.h"

#include "shims/http_server/connection_io.h"
#include "shims/http_server/request_exchange.h"
#include "shims/http_server/serve_connection.h"

#include <arpa/inet.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <utility>
#include <vector>

namespace pv::httpd {
namespace {

// What a refused client has sent already is read up to this many chunks of
// 4 KiB, never waiting for more.
constexpr int kRefusalReadChunks = 16;
// Holds of the lock a newcomer's place is decided in, with looks at the
// candidates' clients between them.
constexpr int kLookRounds = 4;

TPeer PeerOf(const sockaddr_in& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return {text, std::to_string(ntohs(address.sin_port))};
}

// Answers 503 and closes, without waiting on the client: the accepting thread
// must not stall. The bytes the client has sent so far are taken in (a
// bounded amount), so that closing does not reset the connection and lose
// the answer before the client has read it.
void Refuse(int socket) {
  const std::string refusal = RefusalBytes(503);
  ::send(socket, refusal.data(), refusal.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ::shutdown(socket, SHUT_WR);
  char sink[4096];
  for (int chunk = 0; chunk < kRefusalReadChunks && ::recv(socket, sink, sizeof sink, MSG_DONTWAIT) > 0; ++chunk) {
  }
  ::close(socket);
}

}  // namespace

// The reports of one connection's thread, kept in the hub's table.
class TConnectionHub::TStateOf final : public TConnectionState {
 public:
  TStateOf(TConnectionHub& hub, int socket) : hub_(hub), socket_(socket) {}

  bool Waiting() override {
    const std::lock_guard guard(hub_.mutex_);
    TOpen& connection = hub_.open_.at(socket_);
    if (connection.phase == TPhase::Cut) return false;
    connection.phase = TPhase::Waiting;
    connection.since = ++hub_.events_;
    return true;
  }

  bool Taking() override {
    // A client that has closed its side with nothing unread sent its end, not
    // bytes: the connection stays one that may give way until its thread ends
    // it. Looked at before the lock, which every thread of the server takes.
    const bool hungUp = QuietOf(socket_) == TQuiet::HungUp;
    const std::lock_guard guard(hub_.mutex_);
    TOpen& connection = hub_.open_.at(socket_);
    if (connection.phase == TPhase::Cut || hungUp) return false;
    connection.phase = TPhase::Receiving;
    return true;
  }

  void Taken(bool wholeHead) override {
    const std::lock_guard guard(hub_.mutex_);
    TOpen& connection = hub_.open_.at(socket_);
    if (connection.phase != TPhase::Receiving) return;
    // Without a whole header it waits for request bytes again, from now on.
    connection.phase = wholeHead ? TPhase::Working : TPhase::Waiting;
    connection.since = ++hub_.events_;
  }

  bool Working() override {
    const std::lock_guard guard(hub_.mutex_);
    TOpen& connection = hub_.open_.at(socket_);
    if (connection.phase == TPhase::Cut) return false;
    connection.phase = TPhase::Working;
    return true;
  }

  void Answering(bool last) override {
    const std::lock_guard guard(hub_.mutex_);
    TOpen& connection = hub_.open_.at(socket_);
    if (last) {
      if (TConnectionHub::CountsTowardsPeer(connection.phase)) hub_.Leave(connection, TPhase::LastAnswer);
    } else if (connection.phase == TPhase::Working) {
      connection.phase = TPhase::Answering;
      connection.since = ++hub_.events_;
    }
  }

  // The last answer is sent (or the connection ended without one).
  void Sent() {
    const std::lock_guard guard(hub_.mutex_);
    TOpen& connection = hub_.open_.at(socket_);
    if (connection.phase != TPhase::Cut && connection.phase != TPhase::Lingering)
      hub_.Leave(connection, TPhase::Lingering);
  }

 private:
  TConnectionHub& hub_;
  const int socket_;
};

bool TConnectionHub::CountsTowardsPeer(TPhase phase) {
  return phase == TPhase::Waiting || phase == TPhase::Receiving || phase == TPhase::Working ||
         phase == TPhase::Answering;
}

TConnectionHub::TConnectionHub(THandler handler) : handler_(std::move(handler)) {}

TConnectionHub::~TConnectionHub() { CloseAll(); }

void TConnectionHub::Take(int socket, const sockaddr_in& address) {
  TPeer peer = PeerOf(address);
  // Headers and body go out as separate writes; without this the second
  // waits for the client's delayed acknowledgement.
  const int yes = 1;
  ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  threads_.JoinRetired();  // before the lock: a retiring thread may still be closing its upstream connections
  // The clients of the candidates are looked at between two holds of the
  // lock; a candidate that came meanwhile is looked at in the next round, or
  // passed over in the last.
  TClientLooks looks;
  for (int round = 1; round <= kLookRounds; ++round) {
    std::vector<TWantedQuiet> toLook;
    {
      const std::lock_guard guard(mutex_);
      const TRoom room = closing_ ? TRoom::None : MakeRoom(peer.address, looks, round == kLookRounds, toLook);
      if (room == TRoom::None) break;
      if (room == TRoom::Made) {
        ++perPeer_[peer.address];
        ++counted_;
        open_[socket] = TOpen{peer.address, TPhase::Waiting, ++events_, events_};
        // Under the lock, so that CloseAll, once it holds it, sees no job come after it.
        threads_.Run([this, socket, peer = std::move(peer)] { Serve(socket, peer); });
        return;
      }
    }
    looks.LookAt(toLook);
  }
  Refuse(socket);
}

std::optional<std::vector<TConnectionHub::TCandidate>> TConnectionHub::Candidates(const std::string& peer) const {
  struct TStep {
    TPhase phase;
    bool ofPeer;
    TQuiet quiet;
  };
  // For the limit of one address: one of that address whose client has
  // closed it, else its longest waiting one, else one whose kept-alive answer
  // is on its way. For the limit of all: any waiting one, then one lingering
  // after its last answer.
  static constexpr TStep kOfPeer[] = {{TPhase::Waiting, true, TQuiet::HungUp},
                                      {TPhase::Answering, true, TQuiet::HungUp},
                                      {TPhase::Waiting, true, TQuiet::NothingUnread},
                                      {TPhase::Answering, true, TQuiet::NothingUnread}};
  static constexpr TStep kOfAll[] = {{TPhase::Waiting, false, TQuiet::NothingUnread},
                                     {TPhase::Lingering, false, TQuiet::Any}};
  const auto fromPeer = perPeer_.find(peer);
  const bool peerFull = fromPeer != perPeer_.end() && fromPeer->second >= kMaxConnectionsPerPeer;
  if (!peerFull && counted_ < kMaxConnections) return std::nullopt;
  // One of the address's own that gives way frees a place among all too.
  const std::span<const TStep> steps = peerFull ? std::span<const TStep>(kOfPeer) : std::span<const TStep>(kOfAll);
  std::vector<TCandidate> candidates;
  for (const TStep& step : steps) {
    std::vector<std::pair<std::uint64_t, TCandidate>> ofStep;  // since, candidate
    for (const auto& [socket, connection] : open_)
      if (connection.phase == step.phase && (!step.ofPeer || connection.peer == peer))
        ofStep.push_back({connection.since, {{socket, connection.opened, step.quiet}, step.phase}});
    std::sort(ofStep.begin(), ofStep.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [since, candidate] : ofStep) candidates.push_back(candidate);
  }
  return candidates;
}

TConnectionHub::TRoom TConnectionHub::MakeRoom(const std::string& peer, const TClientLooks& looks,
                                               bool passOverUnlooked, std::vector<TWantedQuiet>& toLook) {
  const auto candidates = Candidates(peer);
  if (!candidates) return TRoom::Made;
  for (const auto& [client, phase] : *candidates) {
    if (client.quiet != TQuiet::Any) {
      const std::optional<TQuiet> quiet = looks.Of(client.socket, client.connection);
      if (!quiet && !passOverUnlooked) {
        for (const TCandidate& candidate : *candidates) toLook.push_back(candidate.client);
        return TRoom::LookFirst;
      }
      if (!quiet || *quiet < client.quiet) continue;
    }
    Leave(open_.at(client.socket), TPhase::Cut);
    // Its thread sees the connection end, whether it waits for a header or
    // lingers; one whose answer is on its way closes once the answer has gone.
    if (phase != TPhase::Answering) ::shutdown(client.socket, SHUT_RDWR);
    return TRoom::Made;
  }
  return TRoom::None;
}

void TConnectionHub::Leave(TOpen& connection, TPhase phase) {
  if (CountsTowardsPeer(connection.phase)) {
    const auto fromPeer = perPeer_.find(connection.peer);
    if (--fromPeer->second == 0) perPeer_.erase(fromPeer);
  }
  if (phase == TPhase::Cut && connection.phase != TPhase::Cut) --counted_;
  connection.phase = phase;
  connection.since = ++events_;
}

void TConnectionHub::Serve(int socket, const TPeer& peer) {
  TStateOf state(*this, socket);
  ServeConnection(socket, peer, handler_, state);
  // From here on the connection no longer counts towards its client, which
  // may connect again at once, and may be cut for a newcomer.
  state.Sent();
  FinishSending(socket);
  Forget(socket);
}

void TConnectionHub::Forget(int socket) {
  const std::lock_guard guard(mutex_);
  // Closed under the lock: CloseAll and cutting never shut down a number already given to another socket.
  ::close(socket);
  const auto connection = open_.find(socket);
  Leave(connection->second, TPhase::Cut);
  open_.erase(connection);
}

void TConnectionHub::CloseAll() {
  {
    const std::lock_guard guard(mutex_);
    closing_ = true;
    for (const auto& [socket, connection] : open_) ::shutdown(socket, SHUT_RDWR);
  }
  threads_.Shutdown();
}

}  // namespace pv::httpd
