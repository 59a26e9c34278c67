// The local server's HTTP transport library: found only as a whole library in
// the folder it is asked for, binding all its addresses or none, and handing
// requests and answers through its own records: requests sent together are
// answered in order, and what it cannot read it refuses itself.
#include "webmap/server/http_transport.h"

#include "support/raw_connection.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTcpServer>
#include <QTemporaryDir>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using pv::THttpTransport;
namespace httpd = pv::httpd;
namespace fs = std::filesystem;

// A port of 127.0.0.1 that was free a moment ago.
int FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  return probe.serverPort();
}

TEST(HttpTransport, OpensOnlyAWholeLibraryInTheFolderAskedFor) {
  ASSERT_NE(THttpTransport::Open(PV_BIN_DIR), nullptr);
  ASSERT_NE(pv::ProgramHttpTransport(), nullptr);
  EXPECT_EQ(pv::ProgramHttpTransport(), pv::ProgramHttpTransport());

  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const fs::path root = scratch.path().toStdString();
  const fs::path empty = root / "empty", notALibrary = root / "text", noFactory = root / "other";
  fs::create_directories(empty);
  fs::create_directories(notALibrary);
  std::ofstream(notALibrary / httpd::kLibraryFileName) << "not a library";
  fs::create_directories(noFactory);
  fs::create_symlink(fs::path(PV_BIN_DIR) / "libdravlets.so", noFactory / httpd::kLibraryFileName);

  const struct {
    const char* what;
    std::string folder;
  } cases[] = {
      {"no library there", empty.string()},
      {"a file that is no library", notALibrary.string()},
      {"a library without the factory", noFactory.string()},
      {"no folder", ""},
      {"a relative folder", "bin"},
  };
  for (const auto& c : cases) EXPECT_EQ(THttpTransport::Open(c.folder), nullptr) << c.what;
}

TEST(HttpTransport, BindsEveryAddressOrNone) {
  const auto server = pv::ProgramHttpTransport()->NewServer();
  ASSERT_NE(server, nullptr);
  const int port = FreePort();
  // The second address is no address of this machine, so the first is let go again.
  EXPECT_FALSE(server->Bind({"127.0.0.1", "192.0.2.10"}, port));
  EXPECT_EQ(server->BindError(), EADDRNOTAVAIL);
  EXPECT_FALSE(server->IsRunning());
  EXPECT_FALSE(server->Bind({}, port));
  EXPECT_EQ(server->BindError(), EINVAL);
  EXPECT_FALSE(server->Bind({"127.0.0.1"}, 0));
  EXPECT_EQ(server->BindError(), EINVAL);
  ASSERT_TRUE(server->Bind({"127.0.0.1"}, port));
  EXPECT_EQ(server->BindError(), 0);
  EXPECT_TRUE(server->IsRunning());

  // Bound and not yet started, the port is taken for another server.
  const auto other = pv::ProgramHttpTransport()->NewServer();
  EXPECT_FALSE(other->Bind({"127.0.0.1"}, port));
  EXPECT_EQ(other->BindError(), EADDRINUSE);
  server->Stop();
  EXPECT_FALSE(server->IsRunning());
  EXPECT_TRUE(other->Bind({"127.0.0.1"}, port));
  EXPECT_EQ(other->BindError(), 0);
}

// What the handler saw of a request.
struct SeenRequest {
  std::string method, path;
  std::vector<std::pair<std::string, std::string>> params, headers;
};

class HttpTransportServer : public testing::Test {
 protected:
  void SetUp() override {
    server_ = pv::ProgramHttpTransport()->NewServer();
    port_ = FreePort();
    ASSERT_TRUE(server_->Bind({"127.0.0.1"}, port_));
    server_->Start([this](const httpd::TRequestView& request, httpd::TResponse& response) {
      const std::lock_guard guard(mutex_);
      seen_ = {std::string(request.method), std::string(request.path), {}, {}};
      for (const auto& [name, value] : request.params) seen_.params.emplace_back(name, value);
      for (const auto& [name, value] : request.headers) seen_.headers.emplace_back(name, value);
      response = answer_;
    });
  }

  httplib::Result Get(const std::string& target, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    client.set_connection_timeout(std::chrono::seconds(5));
    // A client that would keep the connection: only the answer can close it.
    client.set_keep_alive(true);
    return client.Get(target.c_str(), headers);
  }

  SeenRequest Seen() {
    const std::lock_guard guard(mutex_);
    return seen_;
  }

  std::string HeaderSeen(const std::string& name) {
    for (const auto& [field, value] : Seen().headers)
      if (field == name) return value;
    return "(none)";
  }

  std::unique_ptr<httpd::TServer> server_;
  int port_ = 0;
  std::mutex mutex_;
  SeenRequest seen_;
  httpd::TResponse answer_;
};

TEST_F(HttpTransportServer, HandsTheRequestAndTheAnswerThrough) {
  answer_.status = 200;
  answer_.headers = {{"Server", "MapProviderServer"}, {"Retry-After", "1"}};
  answer_.body = std::string("tile\0bytes", 10);
  answer_.contentType = "image/png";
  auto reply = Get("/a/b?q=t&p=%7Bx%7D&q=second&empty=", {{"X-Test", "one"}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->status, 200);
  EXPECT_EQ(reply->body, answer_.body);
  EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(reply->get_header_value("Server"), "MapProviderServer");
  EXPECT_EQ(reply->get_header_value("Retry-After"), "1");
  EXPECT_NE(reply->get_header_value("Connection"), "close");

  const SeenRequest seen = Seen();
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.path, "/a/b");
  using Fields = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(seen.params, (Fields{{"q", "t"}, {"p", "{x}"}, {"q", "second"}, {"empty", ""}}));
  EXPECT_EQ(HeaderSeen("X-Test"), "one");
  EXPECT_EQ(HeaderSeen("REMOTE_ADDR"), "127.0.0.1");
}

TEST_F(HttpTransportServer, AnswersWithoutContentTypeOrWithTheConnectionClosed) {
  auto notFound = Get("/");
  ASSERT_TRUE(notFound);
  EXPECT_EQ(notFound->status, 404);
  EXPECT_EQ(notFound->body, "");
  EXPECT_FALSE(notFound->has_header("Content-Type"));

  answer_.status = 503;
  answer_.body = "dropped";
  answer_.contentType = "image/png";
  answer_.closeConnection = true;
  auto refused = Get("/");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503);
  EXPECT_EQ(refused->body, "");
  EXPECT_EQ(refused->get_header_value("Content-Type"), "text/plain");
  EXPECT_EQ(refused->get_header_value("Connection"), "close");
}

// Requests sent together are answered in order on one connection: HEAD
// without its body, and an HTTP/1.0 request ends the connection unless it
// asks to keep it.
TEST_F(HttpTransportServer, AnswersRequestsSentTogetherInOrder) {
  answer_.status = 200;
  answer_.body = "tile";
  answer_.contentType = "image/png";
  pv::test::RawConnection connection(port_);
  ASSERT_TRUE(connection.Connected());
  ASSERT_TRUE(connection.Send("GET /a HTTP/1.1\r\nHost: a\r\n\r\nHEAD /b HTTP/1.1\nHost: a\n\n"
                              "GET /c HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /d HTTP/1.0\r\n\r\n"
                              "GET /never HTTP/1.1\r\n\r\n"));
  std::string received;
  for (std::string part = connection.ReadHead(); !part.empty(); part = connection.ReadHead()) received += part;
  const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 4\r\n";
  EXPECT_EQ(received, ok + "\r\ntile" + ok + "\r\n" + ok + "Connection: keep-alive\r\n\r\ntile" + ok +
                          "Connection: close\r\n\r\ntile");
  EXPECT_EQ(Seen().path, "/d");
}

// A request the transport cannot read is refused without reaching the handler.
TEST_F(HttpTransportServer, RefusesMalformedAndOtherRequestsItself) {
  const struct {
    const char* what;
    std::string request;
    const char* status;
  } cases[] = {
      {"no version", "GET /\r\n\r\n", "HTTP/1.1 400"},
      {"a field without a colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", "HTTP/1.1 400"},
      {"a header too long", "GET / HTTP/1.1\r\nX: " + std::string(70000, 'x') + "\r\n\r\n", "HTTP/1.1 431"},
      {"another method", "DELETE / HTTP/1.1\r\n\r\n", "HTTP/1.1 404"},
      {"a malformed escape", "GET /?q=%zz HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
  };
  for (const auto& c : cases) {
    pv::test::RawConnection connection(port_);
    connection.Send(c.request);
    const std::string head = connection.ReadHead();
    EXPECT_EQ(head.substr(0, 12), c.status) << c.what;
    EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << c.what;
  }
  EXPECT_EQ(Seen().method, "") << "the handler saw none of them";
}

}  // namespace

// A request whose end of body is in doubt is refused and its connection
// closed: the bytes a front end may take for its body never come back as a
// request of their own, so its bytes get one answer.
TEST_F(HttpTransportServer, RefusesRequestsWhoseBodyCouldEndElsewhere) {
  answer_.status = 200;
  const std::string hidden = "GET /hidden HTTP/1.1\r\nHost: a\r\n\r\n";
  const std::string length = std::to_string(hidden.size());
  const struct {
    const char* what;
    std::string request;
  } cases[] = {
      {"two lengths, the first 0", "GET / HTTP/1.1\r\nContent-Length: 0\r\nContent-Length: " + length + "\r\n\r\n"},
      {"two lengths, the first the body's", "GET / HTTP/1.1\r\nContent-Length: " + length + "\r\nContent-Length: 0\r\n\r\n"},
      {"a list of two lengths", "GET / HTTP/1.1\r\nContent-Length: 0, " + length + "\r\n\r\n"},
      {"a length and chunks", "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\nContent-Length: 0\r\n\r\n"},
      {"a CR of its own", "GET / HTTP/1.1\r\nX-Note: a\rContent-Length: " + length + "\r\n\r\n"},
      {"a NUL in a field", std::string("GET / HTTP/1.1\r\nX-Note: a\0\r\n\r\n", 30)},
  };
  for (const auto& c : cases) {
    pv::test::RawConnection connection(port_);
    ASSERT_TRUE(connection.Connected());
    connection.Send(c.request + hidden);
    const std::string received = connection.ReadAll();
    EXPECT_EQ(received.substr(0, 12), "HTTP/1.1 400") << c.what;
    EXPECT_NE(received.find("Connection: close\r\n"), std::string::npos) << c.what;
    EXPECT_EQ(received.find("HTTP/1.1", 1), std::string::npos) << c.what << ": a second answer";
  }
  EXPECT_EQ(Seen().method, "") << "the handler saw none of them";
}
