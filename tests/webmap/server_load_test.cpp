// The local server under slow scripts, stalled downloads, idle clients and
// malformed requests: other maps and other clients keep being answered, a
// slow map or upstream holds no more than its share of the workers, stopping
// returns promptly, and nothing malformed gets a 200.
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/params.h"
#include "webmap/server/local_server.h"

#include "raw_http_server.h"
#include "support/raw_connection.h"
#include "support/upstream_tiles.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSlowGuid[] = "{5a000000-0000-4000-8000-00000000005a}";
constexpr char kQuickGuid[] = "{9b000000-0000-4000-8000-00000000009b}";
// Two maps whose tiles come from one upstream that never answers.
constexpr char kStalledGuid[] = "{c1000000-0000-4000-8000-0000000000c1}";
constexpr char kAlsoStalledGuid[] = "{c2000000-0000-4000-8000-0000000000c2}";
// A generous bound on what must be prompt: a hang guard, not a measurement.
constexpr auto kHangGuard = std::chrono::seconds(10);

constexpr char kRelayScript[] =
    "begin\r\n"
    "  ResultURL := GetURLBase + IntToStr(GetZ) + '/' + IntToStr(GetX) + '/' + IntToStr(GetY) + '.png';\r\n"
    "end.\r\n";
// Runs until the run's deadline ends it.
constexpr char kEndlessScript[] = "begin\r\n  while True do ;\r\nend.\r\n";

class ServerUnderLoad : public testing::Test {
 protected:
  void SetUp() override {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    ASSERT_TRUE(dir_.isValid());
    stalledUpstream_.Hang();
    AddMap("Slow", kSlowGuid, kEndlessScript, upstream_.Base("Slow"));
    AddMap("Quick", kQuickGuid, kRelayScript, upstream_.Base("Quick"));
    AddMap("Stalled", kStalledGuid, kRelayScript, stalledUpstream_.Address() + "/a/");
    AddMap("AlsoStalled", kAlsoStalledGuid, kRelayScript, stalledUpstream_.Address() + "/b/");
    params_ = pv::MakeStored<pv::TParams>(dir_.filePath(QStringLiteral("config.ini")));
  }

  // Every script may run until its deadline: only the clock or stopping ends it.
  void Start(std::chrono::milliseconds scriptDeadline) {
    pv::TLocalServerOptions options;
    options.interfaces = {{"192.0.2.10", pv::ifUp | pv::ifBroadcast}};
    options.bindAddresses = {"127.0.0.1"};
    options.scriptLimits.maxSteps = std::numeric_limits<std::uint64_t>::max();
    options.scriptLimits.maxRunTime = scriptDeadline;
    server_ = std::make_unique<pv::TDM>(catalog_, *params_);
    server_->StartServer(options);
    ASSERT_TRUE(server_->Active());
  }

  httplib::Result Get(const std::string& target) const {
    httplib::Client client("127.0.0.1", params_->Port);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(60));
    return client.Get(target.c_str());
  }

  static std::string TileOf(const char* guid) {
    return "/?q=t&p=" + httplib::detail::encode_query_param(guid) + "&x=1&y=1&z=2";
  }

  // Asks in the background; the status lands in `status` (-1: no answer).
  std::thread AskInBackground(const std::string& target, std::atomic<int>& status) const {
    return std::thread([this, target, &status] {
      const auto reply = Get(target);
      status.store(reply ? reply->status : -1);
    });
  }

  QTemporaryDir dir_;
  pv::test::UpstreamTiles upstream_;
  pv_test::RawHttpServer stalledUpstream_;
  pv::TMetaDataWebTool catalog_;
  std::unique_ptr<pv::TParams> params_;
  std::unique_ptr<pv::TDM> server_;

 private:
  void AddMap(const std::string& name, const char* guid, const char* script, const std::string& urlBase) {
    const std::filesystem::path folder = std::filesystem::path(dir_.path().toStdString()) / name;
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "params.txt") << "[PARAMS]\r\nGUID=" << guid << "\r\nname=" << name
                                         << "\r\nDefURLBase=" << urlBase
                                         << "\r\nEPSG=3857\r\nExt=.png\r\nLevelMin=1\r\nLevelsCount=19\r\n";
    std::ofstream(folder / "GetUrlScript.txt") << script;
    catalog_.LoadMapFolder(folder, false);
  }
};

TEST_F(ServerUnderLoad, ASlowMapDoesNotHoldUpAnotherMapsTile) {
  Start(std::chrono::seconds(2));
  std::atomic<int> slowStatus{0};
  std::thread slow = AskInBackground(TileOf(kSlowGuid), slowStatus);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the slow script is running by now

  const auto quick = Get(TileOf(kQuickGuid));
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->status, 200);
  EXPECT_EQ(quick->body, pv::test::TileBytes());
  EXPECT_EQ(slowStatus.load(), 0) << "the quick tile waited for the slow script";
  slow.join();
  EXPECT_EQ(slowStatus.load(), 404) << "a script that runs out of time gives no tile";
}

// Far more tiles of a slow map, or of maps on a slow upstream, than the server
// has workers: the surplus is refused at once, the rest waits within its
// share, and ping, the map list and other maps' tiles are answered meanwhile.
TEST_F(ServerUnderLoad, ASlowMapOrUpstreamKeepsToItsShareOfTheWorkers) {
  struct Case {
    const char* what;
    std::vector<const char*> guids;
    size_t held;
  };
  const Case cases[] = {
      {"script of 3 s a tile", {kSlowGuid}, pv::kMaxTilesPerMap},
      {"upstream that never answers, two maps", {kStalledGuid, kAlsoStalledGuid}, pv::kMaxDownloadsPerUpstream},
  };
  constexpr int kPending = 160;
  // A generous bound that only a worker free at once meets.
  constexpr auto kPrompt = std::chrono::milliseconds(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    stalledUpstream_.Hang();
    // Any free port: the last one may have gone to another program meanwhile.
    params_->Port = 0;
    Start(std::chrono::seconds(3));
    std::vector<std::unique_ptr<pv::test::RawConnection>> pending;
    for (int i = 0; i < kPending; ++i) {
      const std::string target = "/?q=t&p=" + httplib::detail::encode_query_param(c.guids[i % c.guids.size()]) +
                                 "&x=" + std::to_string(i) + "&y=1&z=8";
      pending.push_back(std::make_unique<pv::test::RawConnection>(params_->Port));
      ASSERT_TRUE(pending.back()->Connected());
      ASSERT_TRUE(pending.back()->Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
    const auto answered = [&] {
      return std::count_if(pending.begin(), pending.end(), [](const auto& tile) { return tile->Answered(); });
    };
    for (const auto give_up = Clock::now() + kHangGuard; Clock::now() < give_up;) {
      if (answered() >= kPending - static_cast<long>(c.held)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answered(), kPending - static_cast<long>(c.held));

    httplib::Client prompt("127.0.0.1", params_->Port);
    prompt.set_connection_timeout(kPrompt);
    prompt.set_read_timeout(kPrompt);
    prompt.set_write_timeout(kPrompt);
    const auto ping = prompt.Get("/?q=ping");
    ASSERT_TRUE(ping) << "no answer to ping within 100 ms";
    EXPECT_EQ(ping->body, "ONLINE");
    const auto list = prompt.Get("/?q=p");
    ASSERT_TRUE(list) << "no map list within 100 ms";
    EXPECT_EQ(list->status, 200);
    const auto quick = Get(TileOf(kQuickGuid));
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->status, 200);
    EXPECT_EQ(quick->body, pv::test::TileBytes());
    EXPECT_LE(stalledUpstream_.RequestCount(), pv::kMaxDownloadsPerUpstream);

    // The tiles beyond the share were told to come back later, and their
    // connections closed so that their workers were free at once.
    int leftOpen = 0;
    for (const auto& tile : pending)
      if (tile->Answered()) {
        const std::string head = tile->ReadHead();
        ASSERT_EQ(head.substr(0, 12), "HTTP/1.1 503") << head.substr(0, 40);
        EXPECT_NE(head.find("Retry-After: 1\r\n"), std::string::npos);
        // Well within the second an idle connection is kept for.
        if (!tile->Answered(std::chrono::milliseconds(500))) ++leftOpen;
      }
    EXPECT_EQ(leftOpen, 0) << "connections kept open after their refusal";
    server_->Stop();
    server_.reset();
  }
}

TEST_F(ServerUnderLoad, StopReturnsPromptlyWhileAScriptOrADownloadRuns) {
  struct Case {
    const char* what;
    const char* guid;
  };
  for (const Case& c : {Case{"script running", kSlowGuid}, Case{"download stalled", kQuickGuid}}) {
    SCOPED_TRACE(c.what);
    upstream_.Answer(pv::test::Upstream::Stall);
    // A free port each time: the last case's port may have gone to a test running beside this one.
    params_->Port = 0;
    Start(std::chrono::minutes(5));
    std::atomic<int> status{0};
    std::thread asking = AskInBackground(TileOf(c.guid), status);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    const auto start = Clock::now();
    server_->Stop();
    EXPECT_LT(Clock::now() - start, kHangGuard);
    asking.join();
    EXPECT_NE(status.load(), 200);
  }
}

TEST_F(ServerUnderLoad, IdleHalfRequestsLeavePingAnswering) {
  Start(std::chrono::seconds(2));
  std::vector<std::unique_ptr<pv::test::RawConnection>> idle;
  for (int i = 0; i < 64; ++i) {
    idle.push_back(std::make_unique<pv::test::RawConnection>(params_->Port));
    ASSERT_TRUE(idle.back()->Connected());
    ASSERT_TRUE(idle.back()->Send("GET /?q=pi"));
  }
  const auto start = Clock::now();
  const auto ping = Get("/?q=ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->body, "ONLINE");
  // Without enough workers the ping waits for the idle clients' time-outs.
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
}

TEST_F(ServerUnderLoad, MalformedRequestsAreRefusedAndFreeTheirWorker) {
  Start(std::chrono::seconds(2));
  std::string manyHeaders = "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  for (int i = 0; i < 5000; ++i) manyHeaders += "X-Line-" + std::to_string(i) + ": v\r\n";
  manyHeaders += "\r\n";
  struct Case {
    const char* what;
    std::string request;
  };
  const Case cases[] = {
      {"negative length", "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -1\r\n\r\n"},
      {"absurd length", "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 99999999999999999999\r\n\r\n"},
      {"body announced, not sent", "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n"},
      {"posted body not sent", "POST /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n"},
      {"chunked body not sent", "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n\r\n"},
      {"thousands of header lines", manyHeaders},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pv::test::RawConnection connection(params_->Port);
    ASSERT_TRUE(connection.Connected());
    connection.Send(c.request);
    const std::string head = connection.ReadHead();
    // A 4xx status line, or the connection closed without an answer.
    if (!head.empty()) {
      EXPECT_EQ(head.substr(0, 10), "HTTP/1.1 4") << head.substr(0, 40);
    }
  }
  const auto ping = Get("/?q=ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->body, "ONLINE");
}

}  // namespace
