// The local server answering whatever a client of the network sends: each
// input goes to the running server over its own connection on 127.0.0.1,
// and the server must answer and close it; an answer that says it closes the
// connection must be the last bytes on it, so that no bytes after a request
// the server gave up on are answered as a request of their own. It serves
// the test map folders, whose tiles come from an upstream that refuses
// connections.
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/params.h"
#include "webmap/server/local_server.h"

#include <QDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace {

// Longer than any answer may take: a connection still open then is a finding.
constexpr int kAnswerSeconds = 10;

struct Served {
  std::unique_ptr<pv::TParams> params;
  pv::TMetaDataWebTool catalog;
  std::unique_ptr<pv::TDM> server;
};

Served* served = nullptr;

// A socket closed when it goes.
class Socket {
 public:
  Socket() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return fd_; }

 private:
  int fd_;
};

sockaddr_in Loopback(uint32_t address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(address);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// Connects from a different address of 127.0.0.0/8 each time, so that the
// closed connections the server keeps for a while never use up the ports.
bool Connect(const Socket& socket, int port) {
  static uint32_t next = 0;
  next = next % 0xfffffdu + 1;
  const sockaddr_in source = Loopback(0x7f000001u + next, 0);
  const sockaddr_in server = Loopback(0x7f000001u, port);
  if (bind(socket.Fd(), reinterpret_cast<const sockaddr*>(&source), sizeof source) != 0) return false;
  return connect(socket.Fd(), reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
}

// Whether nothing follows the first answer that closes the connection but
// what its Content-Length allows (a HEAD answer sends less).
bool NothingAfterClosingAnswer(std::string_view answers) {
  constexpr std::string_view kClose = "\r\nConnection: close\r\n";
  const auto close = answers.find(kClose);
  if (close == std::string_view::npos) return true;
  const auto headEnd = answers.find("\r\n\r\n", close);
  if (headEnd == std::string_view::npos) return true;
  const std::string_view head = answers.substr(0, headEnd);
  const auto lengthField = head.rfind("\r\nContent-Length: ");
  if (lengthField == std::string_view::npos) return false;
  const unsigned long length = std::strtoul(head.data() + lengthField + 18, nullptr, 10);
  return answers.size() - (headEnd + 4) <= length;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::StartQtApplication();
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  served = new Served;
  served->params = pv::MakeStored<pv::TParams>(QString::fromStdString((pv::fuzz::ScratchFolder() / "config.ini").string()));
  served->params->Timeout = 200;
  served->catalog.LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true);
  pv::TLocalServerOptions options;
  options.interfaces = {{"127.0.0.1", pv::ifUp | pv::ifLoopback}, {"192.0.2.10", pv::ifUp | pv::ifBroadcast}};
  options.bindAddresses = {"127.0.0.1"};
  served->server = std::make_unique<pv::TDM>(served->catalog, *served->params);
  served->server->StartServer(options);
  if (!served->server->Active()) std::abort();
  std::atexit([] { served->server->Stop(); });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Socket client;
  if (client.Fd() < 0 || !Connect(client, served->params->Port)) return 0;
  const timeval limit{kAnswerSeconds, 0};
  setsockopt(client.Fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(client.Fd(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  for (size_t sent = 0; sent < size;) {
    const ssize_t n = send(client.Fd(), data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may close before it has read everything
    sent += static_cast<size_t>(n);
  }
  shutdown(client.Fd(), SHUT_WR);
  std::string answers;
  char chunk[4096];
  for (;;) {
    const ssize_t n = recv(client.Fd(), chunk, sizeof chunk, 0);
    if (n > 0) {
      answers.append(chunk, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      std::fprintf(stderr, "the server kept the connection open for %d s\n", kAnswerSeconds);
      std::abort();
    }
    break;
  }
  if (!NothingAfterClosingAnswer(answers)) {
    std::fprintf(stderr, "the server answered after an answer that closed the connection\n");
    std::abort();
  }
  return 0;
}
