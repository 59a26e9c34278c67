// Requests of the web-tool base against a server on 127.0.0.1 that the test
// starts: headers, POST then GET, failures, abort from another thread,
// time-outs and the session close.
#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QTcpServer>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/local_http_server.h"
#include "webmap/web/custom_web_tool.h"

namespace pv {
namespace {

using namespace std::chrono_literals;

// hasContentType tells a missing header apart from an empty one, since get_header_value returns ""
// for both.
struct SeenRequest {
  std::string method;
  bool hasContentType = false;
  std::string contentType;
  std::string userAgent;
  std::string accept;
  std::string body;
};

class LocalServer {
 public:
  LocalServer() {
    server_.Get("/service", [this](const httplib::Request& request, httplib::Response& response) {
      Record(request);
      response.set_content(R"(<answer><status code="1"/></answer>)", "text/xml");
    });
    server_.Post("/service", [this](const httplib::Request& request, httplib::Response& response) {
      Record(request);
      response.set_content(R"(<answer><status code="0">Wrong form</status></answer>)", "text/xml");
    });
    server_.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
      response.status = 500;
      response.set_content("oops", "text/plain");
    });
    server_.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/service");
    });
    // Signals its arrival first, so the test knows the request is in flight, then holds the reply
    // back until released. The 30 s bound stops a forgotten release from blocking the server for
    // good.
    server_.Get("/stalled", [this](const httplib::Request&, httplib::Response& response) {
      std::unique_lock lock(mutex_);
      stalledArrived_ = true;
      changed_.notify_all();
      changed_.wait_for(lock, 30s, [this] { return released_; });
      response.set_content("late", "text/plain");
    });
    // The port is bound before listening starts, so Url is valid as soon as the constructor
    // returns. The loop then waits up to 10 s for the listening thread to run.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!server_.is_running() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
  }

  // Release must come first so that a stalled handler returns. Otherwise stop would wait on it,
  // and join could block for up to 30 s.
  ~LocalServer() {
    Release();
    server_.stop();
    thread_.join();
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  // Returns a copy taken under the lock, because handlers append from the server's threads.
  std::vector<SeenRequest> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

  bool WaitForStalledRequest() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, 20s, [this] { return stalledArrived_; });
  }

  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  // Runs on the server's worker threads, hence the lock around seen_.
  void Record(const httplib::Request& request) {
    std::lock_guard lock(mutex_);
    seen_.push_back({request.method, request.has_header("Content-Type"),
                     request.get_header_value("Content-Type"),
                     request.get_header_value("User-Agent"), request.get_header_value("Accept"),
                     request.body});
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SeenRequest> seen_;
  bool stalledArrived_ = false;
  bool released_ = false;
};

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // The system assigns a free port, which is closed again at once, so nothing listens there
  // afterwards.
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const int port = probe.serverPort();
  probe.close();
  return port;
}

class WebToolHttp : public testing::Test {
 protected:
  // Stops a proxy set in the environment from taking over requests to the local server.
  void SetUp() override { setenv("no_proxy", "127.0.0.1,localhost", 1); }
  LocalServer server_;
};

TEST_F(WebToolHttp, PostThenGetCarriesBrowserHeadersAndNoLeftoverContentType) {
  TCustomWebTool tool;
  ASSERT_TRUE(tool.Request(server_.Url("/service"), tool.ReplyStream(), "a=1&b=%D0%90", true));
  EXPECT_FALSE(tool.CheckReply());
  EXPECT_EQ(tool.ErrorText(), "Wrong form");
  tool.FreeReply();

  ASSERT_TRUE(tool.Request(server_.Url("/service"), tool.ReplyStream()));
  EXPECT_TRUE(tool.CheckReply());
  tool.FreeReply();

  const auto seen = server_.Seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(seen[0].body, "a=1&b=%D0%90");
  EXPECT_EQ(seen[1].method, "GET");
  EXPECT_FALSE(seen[1].hasContentType);
  EXPECT_EQ(seen[1].body, "");
  for (const auto& request : seen) {
    EXPECT_EQ(request.userAgent,
              "Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 5.1; SV1; .NET CLR 2.0.50727)");
    EXPECT_EQ(request.accept, "*/*");
  }
}

// The stale text must be replaced, not appended to. The header reflects the final 200 answer after
// the redirect, and header names are looked up in lowercase.
TEST_F(WebToolHttp, RedirectIsFollowedAndTheReplyReplacesTheOldOne) {
  TCustomWebTool tool;
  tool.ReplyStream() = "stale";
  ASSERT_TRUE(tool.Request(server_.Url("/moved"), tool.ReplyStream()));
  EXPECT_EQ(tool.ReplyStream(), R"(<answer><status code="1"/></answer>)");
  EXPECT_EQ(tool.ReplyHeader().statusCode, 200);
  EXPECT_EQ(tool.ReplyHeader().Value("content-type"), "text/xml");
}

// A 500 answer still stores its body and status but returns false. A refused connection and a
// non-HTTP scheme also give false, and the last leaves the reply empty.
TEST_F(WebToolHttp, FailedRequestsGiveFalse) {
  TCustomWebTool tool;
  EXPECT_FALSE(tool.Request(server_.Url("/broken"), tool.ReplyStream()));
  EXPECT_EQ(tool.ReplyStream(), "oops");
  EXPECT_EQ(tool.ReplyHeader().statusCode, 500);

  const std::string nowhere = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/service";
  EXPECT_FALSE(tool.Request(nowhere, tool.ReplyStream()));
  EXPECT_FALSE(tool.Request("file:///etc/hostname", tool.ReplyStream()));
  EXPECT_EQ(tool.ReplyStream(), "");
}

// Makes one request on the tool's own thread through Execute and reports the result through the
// promise. The destructor waits for that thread, so the promise and the URL outlive it.
class StalledRequestTool : public TCustomWebTool {
 public:
  explicit StalledRequestTool(std::string url) : url_(std::move(url)) {}
  ~StalledRequestTool() override { WaitFor(); }
  std::promise<bool> result;

 protected:
  void Execute() override { result.set_value(Request(url_, ReplyStream())); }

 private:
  std::string url_;
};

// The request is started, confirmed to be stalled inside the server, and then aborted from the
// test thread.
TEST_F(WebToolHttp, AbortFromAnotherThreadEndsTheRunningRequest) {
  StalledRequestTool tool(server_.Url("/stalled"));
  auto finished = tool.result.get_future();
  tool.Resume();
  ASSERT_TRUE(server_.WaitForStalledRequest());
  tool.Abort();
  // The server still holds the reply back: only the abort can end the request.
  ASSERT_EQ(finished.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(finished.get());
  tool.WaitFor();

  // The tool works again afterwards.
  server_.Release();
  // After an abort, the same tool object can make a normal request that succeeds.
  EXPECT_TRUE(tool.Request(server_.Url("/service"), tool.ReplyStream()));
}

// With a 300 ms time-out, the stalled request must return false long before the server's 30 s hold
// ends. The fixture's destructor then releases the handler.
TEST_F(WebToolHttp, TimeoutEndsAStalledRequest) {
  TCustomWebTool tool;
  tool.SetTimeout(300);
  EXPECT_EQ(tool.GetTimeout(), 300);
  auto finished = std::async(std::launch::async, [&] {
    return tool.Request(server_.Url("/stalled"), tool.ReplyStream());
  });
  ASSERT_EQ(finished.wait_for(20s), std::future_status::ready);
  EXPECT_FALSE(finished.get());
}

// The proxy answers any path. A request to an unresolvable host can succeed only through the named
// proxy. That proxy must see the full absolute URL as the target, plus a Basic Proxy-Authorization
// header.
TEST_F(WebToolHttp, NamedProxyReceivesTheRequestWithItsCredentials) {
  httplib::Server proxy;
  std::string target, credentials;
  proxy.Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
    target = request.target;
    credentials = request.get_header_value("Proxy-Authorization");
    response.set_content("via proxy", "text/plain");
  });
  // Listening before the request, so that stopping it afterwards cannot come too early.
  const test::LocalHttpServer serving(proxy);

  {
    TCustomWebTool tool(TWebProxy{"127.0.0.1", std::to_string(serving.Port()), "user", "secret"});
    EXPECT_TRUE(tool.Request("http://maps.example.invalid/service?x=1", tool.ReplyStream()));
    EXPECT_EQ(tool.ReplyStream(), "via proxy");
  }  // closes the kept-alive connection, so the proxy stops at once
  EXPECT_EQ(target, "http://maps.example.invalid/service?x=1");
  EXPECT_EQ(credentials, "Basic dXNlcjpzZWNyZXQ=");  // user:secret
}

// The key is percent-encoded, with a blank as %20 rather than '+', and the scheme is https.
TEST(WebToolSession, CloseUrlIsHttpsWithTheKeyEscaped) {
  EXPECT_EQ(SessionCloseUrl("auth.example.org", "9f2c"),
            "https://auth.example.org/services/service.php?service=auth&api=1.03&call=close"
            "&skey=9f2c");
  EXPECT_EQ(SessionCloseUrl("auth.example.org", "a b&c=d"),
            "https://auth.example.org/services/service.php?service=auth&api=1.03&call=close"
            "&skey=a%20b%26c%3Dd");
}

// Nothing listens on the auth host, so CloseSession fails and the key must stay for a later
// attempt. no_proxy is set here because this test has no fixture.
TEST(WebToolSession, FailedCloseKeepsTheKey) {
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  TCustomWebTool tool;
  EXPECT_EQ(tool.AuthServiceHost(), kDefaultAuthServiceHost);
  tool.SetAuthServiceHost("127.0.0.1:" + std::to_string(ClosedPort()));
  tool.SetSessionKey("9f2c");
  EXPECT_FALSE(tool.CloseSession());
  EXPECT_EQ(tool.SessionKey(), "9f2c");
}

// Makes the protected DoTimeout callable from the test.
class TimeoutReportingTool : public TCustomWebTool {
 public:
  using TCustomWebTool::DoTimeout;
};

// No event loop runs on its own here, so processEvents drives the timer until it fires. Once the
// 20 ms interval has passed, the timer is no longer active. DoTimeout then stops a running timer
// and calls OnTimeout exactly once, passing the tool itself.
TEST(WebToolTimer, TickStopsTheTimerAndTimeoutCallsTheEvent) {
  TimeoutReportingTool tool;
  tool.SetTimeout(20);
  tool.Timer().start();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (tool.Timer().isActive() && std::chrono::steady_clock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_FALSE(tool.Timer().isActive());

  int calls = 0;
  tool.OnTimeout = [&](TCustomWebTool& which) {
    EXPECT_EQ(&which, &tool);
    ++calls;
  };
  tool.Timer().start();
  tool.DoTimeout();
  EXPECT_FALSE(tool.Timer().isActive());
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace pv
