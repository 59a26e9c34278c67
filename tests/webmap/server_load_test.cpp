// The local server under slow scripts, stalled upstreams, slow clients and
// malformed requests: other maps and other clients keep being answered, a
// stalled map holds no more than its share of places, one client no more than
// its share of connections, stopping returns promptly, and nothing malformed
// gets a 200.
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
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kSlowGuid[] = "{5a000000-0000-4000-8000-00000000005a}";
constexpr char kQuickGuid[] = "{9b000000-0000-4000-8000-00000000009b}";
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
    AddMap("Slow", kSlowGuid, kEndlessScript, upstream_.Base("Slow"));
    AddMap("Quick", kQuickGuid, kRelayScript, upstream_.Base("Quick"));
    params_ = pv::MakeStored<pv::TParams>(dir_.filePath(QStringLiteral("config.ini")));
  }

  // Every script may run until its deadline: only the clock or stopping ends it.
  void Start(std::chrono::milliseconds scriptDeadline,
             std::chrono::milliseconds downloadIdle = std::chrono::milliseconds(pv::kDownloadIdleMs)) {
    pv::TLocalServerOptions options;
    options.downloadIdle = downloadIdle;
    options.interfaces = {{"192.0.2.10", pv::ifUp | pv::ifBroadcast}};
    options.bindAddresses = bindAddresses_;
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
  // The i-th tile of a row of level 8.
  static std::string TileAt(const char* guid, int i) {
    return "/?q=t&p=" + httplib::detail::encode_query_param(guid) + "&x=" + std::to_string(i) + "&y=1&z=8";
  }

  static void WaitUntil(const std::function<bool()>& done) {
    for (const auto give_up = Clock::now() + kHangGuard; !done() && Clock::now() < give_up;)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  // Ping and the map list from an address no other client of the test uses
  // are answered while the requests `held` stay unanswered: those took no
  // thread or place that the ping and the list needed.
  void ExpectPingAndListBefore(const std::vector<pv::test::RawConnection*>& held) const {
    for (const char* target : {"/?q=ping", "/?q=p"}) {
      pv::test::RawConnection connection(params_->Port, "127.0.0.3");
      ASSERT_TRUE(connection.Connected());
      ASSERT_TRUE(connection.Send(std::string("GET ") + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
      ASSERT_TRUE(connection.Answered(kHangGuard)) << target;
      EXPECT_EQ(connection.ReadHead().substr(0, 12), "HTTP/1.1 200") << target;
    }
    EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const auto* request) { return request->Answered(); }), 0)
        << "held requests answered before the ping and the list";
  }

  // Pings, each over a connection of its own from `from` to `to`; how many got 200.
  int PingsAnswered(int pings, const char* from, const char* to) const {
    int answered = 0;
    for (int i = 0; i < pings; ++i) {
      pv::test::RawConnection connection(params_->Port, from, to);
      connection.Send("GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
      answered += connection.ReadHead().substr(0, 12) == "HTTP/1.1 200";
    }
    return answered;
  }

  // Every place of the server is held by sixteen addresses of 127.0.0.0/8,
  // 32 connections each, that open a new one whenever the server closes one:
  // first connections idle after an answer, then connections sending their
  // header slowly. Pings over connections of their own from `from` to `to`
  // are answered all the same, at least 95 of 100.
  void ExpectPingsAnsweredWhileEveryPlaceWaits(const char* from, const char* to) const {
    constexpr int kAddresses = 16;
    constexpr int kPerAddress = static_cast<int>(pv::httpd::kMaxConnectionsPerPeer);
    static_assert(kAddresses * kPerAddress == pv::httpd::kMaxConnections);
    constexpr int kPings = 100;
    const struct {
      const char* what;
      std::string opening;
    } cases[] = {
        {"idle after an answer", "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        {"header sent slowly", "GET /?q=ping HTTP/1.1\r\nHost: 127"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      std::vector<std::string> addresses;
      std::vector<std::unique_ptr<pv::test::RawConnection>> holding;
      auto open = [&](int i) {
        holding[i] = std::make_unique<pv::test::RawConnection>(params_->Port, addresses[i / kPerAddress].c_str());
        holding[i]->Send(c.opening);
      };
      for (int a = 0; a < kAddresses; ++a) addresses.push_back("127.0.0." + std::to_string(101 + a));
      holding.resize(kAddresses * kPerAddress);
      for (int i = 0; i < kAddresses * kPerAddress; ++i) open(i);
      for (const auto& connection : holding) {
        ASSERT_TRUE(connection->Connected());
        if (c.opening.ends_with("\r\n\r\n")) {
          ASSERT_TRUE(connection->Answered(kHangGuard));
        }
        EXPECT_FALSE(connection->Gone()) << "every connection taken";
      }
      std::atomic<bool> done{false};
      std::thread holder([&] {
        while (!done.load()) {
          for (int i = 0; i < kAddresses * kPerAddress; ++i)
            if (holding[i]->Gone()) open(i);
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
      const int answered = PingsAnswered(kPings, from, to);
      done.store(true);
      holder.join();
      EXPECT_GE(answered, kPings * 95 / 100) << "from " << from;
    }
  }

  // Asks in the background; the status lands in `status` (-1: no answer).
  std::thread AskInBackground(const std::string& target, std::atomic<int>& status) const {
    return std::thread([this, target, &status] {
      const auto reply = Get(target);
      status.store(reply ? reply->status : -1);
    });
  }

  QTemporaryDir dir_;
  std::vector<std::string> bindAddresses_{"127.0.0.1"};
  pv::test::UpstreamTiles upstream_;
  pv::TMetaDataWebTool catalog_;
  std::unique_ptr<pv::TParams> params_;
  std::unique_ptr<pv::TDM> server_;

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

// Six maps whose upstreams take the request and never answer, each asked for
// 160 tiles at once from an address of its own: each client gets its 32
// connections, each map its 16 places and a queue, and the rest is refused
// 503 at once and closed. Another map is served meanwhile, every one of its
// tiles, and so are pings and the map list of another address.
TEST_F(ServerUnderLoad, StalledMapsLeaveAnotherMapAllItsTiles) {
  constexpr int kStalledMaps = 6;
  constexpr int kPending = 160;
  std::vector<std::unique_ptr<pv_test::RawHttpServer>> stalled;
  std::vector<std::string> guids;
  for (int m = 0; m < kStalledMaps; ++m) {
    stalled.push_back(std::make_unique<pv_test::RawHttpServer>());
    stalled.back()->Hang();
    guids.push_back("{d" + std::to_string(m) + "000000-0000-4000-8000-0000000000d0}");
    AddMap("Stalled" + std::to_string(m), guids.back().c_str(), kRelayScript, stalled.back()->Address() + "/");
  }
  Start(std::chrono::seconds(2));
  std::vector<std::vector<std::unique_ptr<pv::test::RawConnection>>> pending(kStalledMaps);
  for (int m = 0; m < kStalledMaps; ++m) {
    const std::string from = "127.0.0." + std::to_string(10 + m);
    for (int i = 0; i < kPending; ++i) {
      pending[m].push_back(std::make_unique<pv::test::RawConnection>(params_->Port, from.c_str()));
      ASSERT_TRUE(pending[m].back()->Connected());
      // A refused connection may be closed before all of it is sent.
      pending[m].back()->Send("GET " + TileAt(guids[m].c_str(), i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    }
  }
  WaitUntil([&] {
    return std::all_of(stalled.begin(), stalled.end(),
                       [](const auto& upstream) { return upstream->RequestCount() >= pv::kMaxTilesPerMap; });
  });
  for (const auto& upstream : stalled) EXPECT_EQ(upstream->RequestCount(), pv::kMaxTilesPerMap);

  // The other map's client, eight connections at a time.
  constexpr int kQuickTiles = 80;
  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 8; ++c)
    clients.emplace_back([&, c] {
      for (int i = c; i < kQuickTiles; i += 8) {
        pv::test::RawConnection connection(params_->Port, "127.0.0.2");
        connection.Send("GET " + TileAt(kQuickGuid, i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        if (connection.ReadHead().substr(0, 12) == "HTTP/1.1 200") ++served;
      }
    });
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(served.load(), kQuickTiles);
  std::vector<pv::test::RawConnection*> held;
  for (const auto& map : pending)
    for (const auto& tile : map)
      if (!tile->Answered()) held.push_back(tile.get());
  EXPECT_EQ(held.size(), kStalledMaps * pv::httpd::kMaxConnectionsPerPeer);
  ExpectPingAndListBefore(held);

  // Each stalled map's client: 32 connections taken (16 downloading, 16
  // waiting for a place), the rest told to come back later and closed.
  for (int m = 0; m < kStalledMaps; ++m) {
    int refused = 0, leftOpen = 0;
    for (const auto& tile : pending[m]) {
      if (!tile->Answered()) continue;
      const std::string head = tile->ReadHead();
      ASSERT_EQ(head.substr(0, 12), "HTTP/1.1 503") << head.substr(0, 40);
      EXPECT_NE(head.find("Retry-After: 1\r\n"), std::string::npos);
      ++refused;
      if (!tile->Answered(std::chrono::milliseconds(500))) ++leftOpen;
    }
    EXPECT_EQ(refused, kPending - static_cast<int>(pv::httpd::kMaxConnectionsPerPeer)) << "map " << m;
    EXPECT_EQ(leftOpen, 0) << "connections kept open after their refusal";
  }
  const auto start = Clock::now();
  server_->Stop();
  EXPECT_LT(Clock::now() - start, kHangGuard);
}

// Two maps whose tiles come from one upstream that never answers, asked for
// 32 tiles each: together they hold the upstream's 16 places, their other
// tiles wait, and a third map on another upstream is served meanwhile.
TEST_F(ServerUnderLoad, MapsOnOneStalledUpstreamShareItsPlaces) {
  pv_test::RawHttpServer stalled;
  stalled.Hang();
  const char* guids[] = {"{e1000000-0000-4000-8000-0000000000e1}", "{e2000000-0000-4000-8000-0000000000e2}"};
  AddMap("SharedA", guids[0], kRelayScript, stalled.Address() + "/a/");
  AddMap("SharedB", guids[1], kRelayScript, stalled.Address() + "/b/");
  Start(std::chrono::seconds(2));
  std::vector<std::unique_ptr<pv::test::RawConnection>> pending;
  for (int m = 0; m < 2; ++m)
    for (int i = 0; i < 32; ++i) {
      pending.push_back(std::make_unique<pv::test::RawConnection>(params_->Port, m == 0 ? "127.0.0.20" : "127.0.0.21"));
      ASSERT_TRUE(pending.back()->Send("GET " + TileAt(guids[m], i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
  WaitUntil([&] { return stalled.RequestCount() >= pv::kMaxDownloadsPerUpstream; });
  const auto quick = Get(TileOf(kQuickGuid));
  ASSERT_TRUE(quick);
  EXPECT_EQ(quick->status, 200);
  EXPECT_EQ(stalled.RequestCount(), pv::kMaxDownloadsPerUpstream);
  EXPECT_EQ(std::count_if(pending.begin(), pending.end(), [](const auto& tile) { return tile->Answered(); }), 0)
      << "tiles beyond the upstream's places wait rather than being refused";
  server_->Stop();
}

// An upstream that takes requests and never answers is given up once it has
// sent nothing for the download's idle time: its tiles get 404, a tile that
// waited as long for a place 503, and the places are free for the next tiles.
TEST_F(ServerUnderLoad, AStalledUpstreamIsGivenUpAndItsPlacesFreed) {
  pv_test::RawHttpServer stalled;
  stalled.Hang();
  constexpr char kStuckGuid[] = "{f1000000-0000-4000-8000-0000000000f1}";
  AddMap("Stuck", kStuckGuid, kRelayScript, stalled.Address() + "/");
  Start(std::chrono::seconds(2), std::chrono::milliseconds(300));
  const int places = static_cast<int>(pv::kMaxTilesPerMap);
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::unique_ptr<pv::test::RawConnection>> tiles;
    for (int i = 0; i <= places; ++i) {
      tiles.push_back(std::make_unique<pv::test::RawConnection>(params_->Port));
      ASSERT_TRUE(tiles.back()->Send("GET " + TileAt(kStuckGuid, i) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    }
    int notFound = 0, busy = 0;
    for (const auto& tile : tiles) {
      const std::string status = tile->ReadHead().substr(0, 12);
      notFound += status == "HTTP/1.1 404";
      busy += status == "HTTP/1.1 503";
    }
    EXPECT_GE(notFound, places) << "downloads given up";
    EXPECT_EQ(notFound + busy, places + 1) << "every tile answered";
    // Every place was free again for this round's downloads.
    EXPECT_GE(stalled.RequestCount(), static_cast<std::size_t>(round * places));
  }
}

// 32 connections of one client (as a WMS client with that many connections
// opens them) ask for 64 tiles of one map together: twice the map's places.
// The tiles beyond its places wait for one, and every tile comes.
TEST_F(ServerUnderLoad, AClientsThirtyTwoConnectionsGetEveryTileOfOneMap) {
  Start(std::chrono::seconds(2));
  constexpr int kConnections = static_cast<int>(pv::httpd::kMaxConnectionsPerPeer);
  std::atomic<int> served{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < kConnections; ++c)
    clients.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", params_->Port);
      client.set_keep_alive(true);
      client.set_read_timeout(std::chrono::seconds(60));
      for (const int i : {c, c + kConnections}) {
        const auto tile = client.Get(TileAt(kQuickGuid, i).c_str());
        if (tile && tile->status == 200 && tile->body == pv::test::TileBytes()) ++served;
      }
    });
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(served.load(), 2 * kConnections);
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

// 200 connections from one address that never finish their request: each
// beyond 32 takes the place of the one that has waited longest (or is refused
// at once when the places are all reading bytes that came), 32 stay taken and
// are closed once their header is 5 s late; another address is answered
// meanwhile.
TEST_F(ServerUnderLoad, SlowClientsOfOneAddressLeaveTheOthersAnswered) {
  Start(std::chrono::seconds(2));
  constexpr int kSlow = 200;
  std::vector<std::unique_ptr<pv::test::RawConnection>> slow;
  for (int i = 0; i < kSlow; ++i) {
    slow.push_back(std::make_unique<pv::test::RawConnection>(params_->Port));
    ASSERT_TRUE(slow.back()->Connected());
    slow.back()->Send("GET /?q=pi");
  }
  // The accepting thread settles a connection's place before it takes the
  // next, so once the ping (connected after them all) is answered, every cut
  // and refusal has come; the connections taken are still waiting then.
  ExpectPingAndListBefore({});
  std::vector<pv::test::RawConnection*> taken;
  for (const auto& connection : slow) {
    if (!connection->Answered()) {
      taken.push_back(connection.get());
      continue;
    }
    const std::string head = connection->ReadHead();
    if (!head.empty()) {
      EXPECT_EQ(head.substr(0, 12), "HTTP/1.1 503");
    }
  }
  EXPECT_EQ(taken.size(), pv::httpd::kMaxConnectionsPerPeer);

  // The connections taken are closed without an answer once their header is late.
  for (pv::test::RawConnection* connection : taken) {
    EXPECT_TRUE(connection->Answered(kHangGuard));
    EXPECT_EQ(connection->ReadHead(), "");
  }
  slow.clear();
  // Their places free, the address is served again.
  bool answered = false;
  WaitUntil([&] {
    const auto ping = Get("/?q=ping");
    return answered = ping && ping->status == 200;
  });
  EXPECT_TRUE(answered);
}

// 96 connections from 127.0.0.1 send their header a byte every two seconds
// and are opened again whenever the server closes one, as one local process
// may. New connections from 127.0.0.1 that ask at once take the places of
// those, and are answered.
TEST_F(ServerUnderLoad, ConnectionsTricklingTheirHeaderGiveWayToThoseThatAsk) {
  Start(std::chrono::seconds(2));
  constexpr int kTricklers = 96;
  constexpr auto kByteEvery = std::chrono::seconds(2);
  constexpr int kPings = 200;
  const std::string header = "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  struct Trickler {
    std::unique_ptr<pv::test::RawConnection> connection;
    std::size_t sent = 0;
    Clock::time_point next{};
  };
  std::vector<Trickler> tricklers(kTricklers);
  std::atomic<bool> done{false};
  std::atomic<int> reopened{0};
  std::thread trickling([&] {
    while (!done.load()) {
      for (Trickler& t : tricklers) {
        if (t.connection && !t.connection->Gone()) {
          if (Clock::now() < t.next) continue;
        } else {
          if (t.connection) ++reopened;
          t.connection = std::make_unique<pv::test::RawConnection>(params_->Port);
          t.sent = 0;
        }
        // Never the header's last byte: a trickler only holds its place.
        t.connection->Send(header.substr(t.sent % (header.size() - 1), 1));
        ++t.sent;
        t.next = Clock::now() + kByteEvery;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
  int answered = 0;
  for (int i = 0; i < kPings; ++i) {
    pv::test::RawConnection ping(params_->Port);
    ping.Send("GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    answered += ping.ReadHead().substr(0, 12) == "HTTP/1.1 200";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  done.store(true);
  trickling.join();
  EXPECT_GE(answered, kPings * 95 / 100) << "of " << kPings;
  EXPECT_GT(reopened.load(), 0) << "no trickling connection was closed for a ping";
}

// Sixteen addresses hold 32 connections each, all the server has, either
// idle after an answer or sending their header slowly, and open a new one
// whenever the server closes one. Pings from another address are answered all
// the same: connections that only wait make room for them.
TEST_F(ServerUnderLoad, ConnectionsThatOnlyWaitMakeRoomForOtherClients) {
  Start(std::chrono::seconds(2));
  ExpectPingsAnsweredWhileEveryPlaceWaits("127.0.0.117", "127.0.0.1");
}

// The same with the pings sent from and to the machine's own network address.
TEST_F(ServerUnderLoad, ConnectionsThatOnlyWaitMakeRoomForTheNetwork) {
  std::string network;
  for (const pv::TLocalAddress& address : pv::GetLocalIPList())
    if (pv::IsReachableAddress(address)) network = address.address;
  if (network.empty()) GTEST_SKIP() << "no network address on this machine";
  bindAddresses_.push_back(network);
  Start(std::chrono::seconds(2));
  ExpectPingsAnsweredWhileEveryPlaceWaits(network.c_str(), network.c_str());
}

// A client whose 32 connections all idle after an answer opens one more: it
// is served, and the connection that has idled longest is closed for it.
TEST_F(ServerUnderLoad, AClientsNewConnectionTakesThePlaceOfItsLongestIdleOne) {
  Start(std::chrono::seconds(2));
  const std::string ping = "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<std::unique_ptr<pv::test::RawConnection>> idle;
  for (std::size_t i = 0; i < pv::httpd::kMaxConnectionsPerPeer; ++i) {
    idle.push_back(std::make_unique<pv::test::RawConnection>(params_->Port, "127.0.0.50"));
    ASSERT_TRUE(idle.back()->Send(ping));
    ASSERT_EQ(idle.back()->ReadHead().substr(0, 12), "HTTP/1.1 200");
  }
  pv::test::RawConnection another(params_->Port, "127.0.0.50");
  ASSERT_TRUE(another.Send(ping));
  EXPECT_EQ(another.ReadHead().substr(0, 12), "HTTP/1.1 200");
  ASSERT_TRUE(idle.front()->Answered(kHangGuard));
  EXPECT_TRUE(idle.front()->Gone()) << "the longest idle connection closed";
  for (std::size_t i = 1; i < idle.size(); ++i) EXPECT_FALSE(idle[i]->Gone()) << "connection " << i;
}

// One client asks over all its 32 connections back to back, each connection
// closed after its last answer and opened again at once: a connection
// answered for the last time, or closed by the client after a kept-alive
// answer, no longer holds the client's place, so the client is never told
// to come back later, and none of its open connections is closed for its
// own newcomer. (Long enough for many thousand reconnections, the way a
// client of the network works for a while.)
TEST_F(ServerUnderLoad, AClientReconnectingOverAllItsConnectionsIsNeverRefused) {
  const struct {
    const char* what;
    std::chrono::seconds backToBack;
    int requestsPerConnection;
    const char* request;
  } cases[] = {
      {"closed after each answer", std::chrono::seconds(20), 1,
       "GET /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"},
      // HEAD: no body, so each answer ends where its header does.
      {"closed by the client after four kept-alive answers", std::chrono::seconds(10), 4,
       "HEAD /?q=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
  };
  Start(std::chrono::seconds(2));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<int> answered{0}, refused{0}, failed{0};
    std::vector<std::thread> connections;
    const auto end = Clock::now() + c.backToBack;
    for (std::size_t i = 0; i < pv::httpd::kMaxConnectionsPerPeer; ++i)
      connections.emplace_back([&] {
        while (Clock::now() < end) {
          pv::test::RawConnection connection(params_->Port, "127.0.0.30");
          for (int r = 0; r < c.requestsPerConnection; ++r) {
            connection.Send(c.request);
            const std::string status = connection.ReadHead().substr(0, 12);
            ++(status == "HTTP/1.1 200" ? answered : status == "HTTP/1.1 503" ? refused : failed);
            if (status != "HTTP/1.1 200") break;
          }
        }
      });
    for (std::thread& connection : connections) connection.join();
    EXPECT_EQ(refused.load(), 0) << "of " << answered.load() + refused.load() + failed.load();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_GT(answered.load(), 0);
  }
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
