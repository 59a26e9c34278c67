// The local HTTP server on 127.0.0.1, relaying tiles of the test map folders
// from an upstream tile server that the test runs on 127.0.0.1 too.
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/settings/params.h"
#include "webmap/server/local_server.h"

#include "support/upstream_tiles.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using pv::test::Upstream;

// Alpha's GUID is written in lower case here, while the tile list shows it in upper case and one
// tile request sends it in upper case, so these tests show that GUIDs match regardless of case.
constexpr char kAlphaGuid[] = "{a1000000-0000-4000-8000-00000000000a}";
constexpr char kGammaGuid[] = "{c0000000-0000-4000-8000-00000000000c}";

// A port of 127.0.0.1 that something else holds while this object lives.
class BusyPort {
 public:
  // With no port given, QTcpServer picks any free port, and Port() reports it; if listen failed,
  // serverPort() would be 0.
  BusyPort() { listener_.listen(QHostAddress::LocalHost); }
  int Port() const { return listener_.serverPort(); }

 private:
  QTcpServer listener_;
};

// The interfaces the server offers: the loopback and one documentation
// address. The tests bind the loopback, the one address they can reach.
pv::TLocalServerOptions LoopbackOptions() {
  pv::TLocalServerOptions options;
  // Only the second interface is up without being loopback, and the first test expects exactly its
  // address among the offered URLs, although the server listens only on the loopback set in
  // bindAddresses.
  options.interfaces = {{"127.0.0.1", pv::ifUp | pv::ifLoopback}, {"192.0.2.10", pv::ifUp | pv::ifBroadcast}};
  options.bindAddresses = {"127.0.0.1"};
  return options;
}

// Collects the wParam of every server activity message that the receiver hands over on the test
// thread.
struct ActivityLog {
  std::vector<std::uintptr_t> wParams;
  // Lets queued window messages arrive until n are there or the time is up.
  void WaitFor(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(2)) {
    // Stops at the deadline without failing; callers check what arrived, and one test relies on
    // the timeout to see that nothing came.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (wParams.size() < n && std::chrono::steady_clock::now() < deadline) {
      // Queued messages are only delivered while events are processed on this thread, so waiting
      // without processEvents would never see them.
      QCoreApplication::processEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

class LocalServer : public testing::Test {
 protected:
  void SetUp() override {
    // Lets any HTTP client here that honours proxy variables reach the loopback servers directly
    // instead of going through a proxy.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    ASSERT_TRUE(dir_.isValid());
    // The settings file lives in the temporary directory, so the port and URLs that the server
    // writes back are discarded with the fixture.
    params_ = pv::MakeStored<pv::TParams>(dir_.filePath(QStringLiteral("config.ini")));
    catalog_.LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true);
    // Alpha's tiles are fetched from the upstream under the "alpha" prefix, which is why the
    // recorded request paths start with /alpha/.
    alpha().SetFirstURLBase(upstream_.Base("alpha"));
    // Gamma is the map folder not marked for serving; it gets a well-formed GUID
    // so that only its Output bits keep it out.
    pv::TMapParams& gamma = catalog_.GetMapById(1103);
    ASSERT_FALSE(gamma.Served());
    gamma.GUID = kGammaGuid;
    gamma.SetFirstURLBase(upstream_.Base("gamma"));
  }

  pv::TMapParams& alpha() { return catalog_.GetMapById(1101); }

  // Only this server gets the receiver's handle, so the activity messages reach activity_; the
  // servers built directly in the tests announce nothing here.
  void Start() {
    server_ = std::make_unique<pv::TDM>(catalog_, *params_, receiver_.Handle());
    server_->StartServer(LoopbackOptions());
    ASSERT_TRUE(server_->Active());
    ASSERT_NE(server_->TileManager(), nullptr);
  }

  httplib::Result Get(const std::string& target) {
    // A new client for each request, on the port that StartServer wrote back into params_->Port;
    // if the connection fails, the Result tests false.
    httplib::Client client("127.0.0.1", params_->Port);
    client.set_connection_timeout(std::chrono::seconds(5));
    return client.Get(target.c_str());
  }

  static std::string TileQuery(const std::string& guid, const std::string& x, const std::string& y,
                               const std::string& z) {
    // Only the GUID is encoded, because of its braces; x, y and z go in as given, so the tests can
    // send malformed numbers.
    return "/?q=t&p=" + httplib::detail::encode_query_param(guid) + "&x=" + x + "&y=" + y + "&z=" + z;
  }

  QTemporaryDir dir_;
  std::unique_ptr<pv::TParams> params_;
  pv::TMetaDataWebTool catalog_;
  pv::test::UpstreamTiles upstream_;
  QObject windowThread_;
  ActivityLog activity_;
  // Declared after activity_, so the callback's log exists before the receiver and outlives it.
  platform::MessageReceiver receiver_{&windowThread_, [this](unsigned message, std::uintptr_t wParam, std::intptr_t) {
                                        if (message == pv::kServerActivityMessage) activity_.wParams.push_back(wParam);
                                        return std::intptr_t{0};
                                      }};
  // Declared last, so it is destroyed first, before the receiver, upstream, catalog and settings
  // it was given.
  std::unique_ptr<pv::TDM> server_;
};

TEST_F(LocalServer, StartsOnTheFirstFreePortAndOffersTheInterfaceAddresses) {
  BusyPort busy;
  // Port 0 means no port is configured, so the server searches upward from firstPort and has to
  // skip the busy one.
  params_->Port = 0;
  pv::TLocalServerOptions options = LoopbackOptions();
  options.firstPort = busy.Port();
  pv::TDM server(catalog_, *params_);
  server.StartServer(options);
  ASSERT_TRUE(server.Active());
  EXPECT_GT(params_->Port, busy.Port());
  // The URL carries the broadcast interface's address and the chosen port; the loopback is not
  // offered.
  const QString offered = QStringLiteral("http://192.0.2.10:%1/").arg(params_->Port);
  ASSERT_EQ(params_->ServerUrls.size(), 1u);
  EXPECT_EQ(params_->ServerUrls[0].Url, offered);
  EXPECT_EQ(params_->LastUrl, offered);
  EXPECT_NE(server.TileManager(), nullptr);

  // A second server (another instance of the program) never shares the port.
  const int firstServersPort = params_->Port;
  // The first server still holds its port, so a search starting there must land on a higher one.
  params_->Port = 0;
  options.firstPort = firstServersPort;
  pv::TDM second(catalog_, *params_);
  second.StartServer(options);
  ASSERT_TRUE(second.Active());
  EXPECT_GT(params_->Port, firstServersPort);
}

TEST_F(LocalServer, BusyConfiguredPortLeavesTheServerOff) {
  BusyPort busy;
  params_->Port = busy.Port();
  // Preset so the test can check that a refused start clears the last URL.
  params_->LastUrl = QStringLiteral("http://192.0.2.10:1024/");
  pv::TDM server(catalog_, *params_);
  server.StartServer(LoopbackOptions());
  EXPECT_FALSE(server.Active());
  EXPECT_TRUE(server.PortRefused());
  EXPECT_TRUE(params_->LastUrl.isEmpty());
  EXPECT_EQ(server.TileManager(), nullptr);
}

// Only a configured port that another program holds, or that this user may
// not take, counts as refused; a start that fails otherwise does not, and a
// later start that listens forgets it.
TEST_F(LocalServer, OnlyATakenOrForbiddenConfiguredPortIsRefused) {
  auto busy = std::make_unique<BusyPort>();
  const int busyPort = busy->Port();
  pv::TLocalServerOptions missingAddress = LoopbackOptions();
  missingAddress.bindAddresses = {"192.0.2.10"};  // no address of this machine
  pv::TLocalServerOptions missingAddressNoFreePort = missingAddress;
  // Starting the search at 65530 leaves only a few ports, and every bind on the missing address
  // fails, so the search runs out.
  missingAddressNoFreePort.firstPort = 65530;
  struct Case {
    const char* what;
    int port;
    pv::TLocalServerOptions options;
    bool active;
    bool refused;
  };
  const Case cases[] = {
      {"the configured port is taken", busyPort, LoopbackOptions(), false, true},
      {"the configured port on an address the machine lacks", busyPort, missingAddress, false, false},
      {"no configured port, none of the search bound", 0, missingAddressNoFreePort, false, false},
  };
  pv::TDM server(catalog_, *params_);
  // The same server is started once for each case, so a refusal left over from an earlier case
  // must not survive a later start that fails for another reason.
  for (const Case& c : cases) {
    params_->Port = c.port;
    server.StartServer(c.options);
    EXPECT_EQ(server.Active(), c.active) << c.what;
    EXPECT_EQ(server.PortRefused(), c.refused) << c.what;
  }

  params_->Port = busyPort;
  server.StartServer(LoopbackOptions());
  ASSERT_FALSE(server.Active());
  ASSERT_TRUE(server.PortRefused());
  // Freeing the port lets the next start on the same configured port listen, and that start clears
  // the refusal.
  busy.reset();
  server.StartServer(LoopbackOptions());
  EXPECT_TRUE(server.Active()) << "the port is free again";
  EXPECT_FALSE(server.PortRefused());
}

// A port below 1024 is not an ordinary user's to take: refused too.
TEST_F(LocalServer, APrivilegedConfiguredPortIsRefused) {
  params_->Port = 1;
  pv::TDM server(catalog_, *params_);
  server.StartServer(LoopbackOptions());
  // A privileged user, or one with the right capability, can bind port 1; then there is no refusal
  // to check.
  if (server.Active()) GTEST_SKIP() << "this user may listen on port 1";
  EXPECT_TRUE(server.PortRefused());
}

TEST_F(LocalServer, WithoutANetworkItListensOnTheLoopbackAndServesNoTiles) {
  pv::TLocalServerOptions onlyLoopback;
  onlyLoopback.interfaces = {{"127.0.0.1", pv::ifUp | pv::ifLoopback}, {"192.0.2.11", pv::ifBroadcast}};
  for (const pv::TLocalServerOptions& options : {pv::TLocalServerOptions{}, onlyLoopback}) {
    // Reset for each pass because the previous server wrote its port back; that server is
    // destroyed at the end of the pass, freeing the port.
    params_->Port = 0;
    params_->LastUrl = QStringLiteral("http://192.0.2.10:1024/");
    pv::TDM server(catalog_, *params_);
    server.StartServer(options);
    ASSERT_TRUE(server.Active());
    EXPECT_TRUE(params_->ServerUrls.empty());
    EXPECT_TRUE(params_->LastUrl.isEmpty());
    // Without a selected address there is no tile proxy, and tiles are not found.
    EXPECT_EQ(server.TileManager(), nullptr);
    auto ping = Get("/?q=ping");
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->body, "ONLINE");
    auto tile = Get(TileQuery(kAlphaGuid, "0", "0", "0"));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->status, 404);
    // The tile request gave 404 without reaching the upstream at all.
    EXPECT_TRUE(upstream_.Seen().empty());
  }
}

TEST_F(LocalServer, PingListAndUnknownQueries) {
  Start();
  auto ping = Get("/?q=ping");
  ASSERT_TRUE(ping);
  EXPECT_EQ(ping->status, 200);
  EXPECT_EQ(ping->body, "ONLINE");
  EXPECT_EQ(ping->get_header_value("Content-Type"), "text/plain; charset=utf-8");
  // The path plays no part, and no file is ever served.
  EXPECT_EQ(Get("/etc/passwd?q=ping")->body, "ONLINE");
  // The q values are matched exactly and case-sensitively, so PING, an empty q and a missing q all
  // get an empty 404, as do file-like paths.
  for (const char* target : {"/?q=x", "/", "/?q=PING", "/?q=", "/../../etc/passwd", "/index.html"}) {
    auto reply = Get(target);
    ASSERT_TRUE(reply) << target;
    EXPECT_EQ(reply->status, 404) << target;
    EXPECT_EQ(reply->body, "") << target;
  }

  auto list = Get("/?q=p");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  EXPECT_EQ(list->get_header_value("Content-Type"), "application/json; charset=utf-8");
  // Alpha (served) and beta (served only) are listed, Gamma is not; titles in UTF-8.
  EXPECT_NE(list->body.find("\"title\": \"Alpha\", \"id\": \"{A1000000-0000-4000-8000-00000000000A}\""),
            std::string::npos)
      << list->body;
  // The Cyrillic title shows that the list is encoded in UTF-8.
  EXPECT_NE(list->body.find("\"title\": \"Бета\""), std::string::npos);
  EXPECT_EQ(list->body.find("Gamma"), std::string::npos);
}

TEST_F(LocalServer, ListWithoutServedFoldersIsEmpty) {
  pv::TMetaDataWebTool empty;
  pv::TDM server(empty, *params_);
  server.StartServer(LoopbackOptions());
  ASSERT_TRUE(server.Active());
  auto list = Get("/?q=p");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  // An empty catalog still gives a valid JSON object, with CRLF before the closing bracket.
  EXPECT_EQ(list->body, "{\"providers\": [\r\n]}");
}

TEST_F(LocalServer, TileIsRelayedWithTheScriptsTileValuesAndCorners) {
  // The script puts its tile values and corners into the address.
  alpha().ScriptText =
      "begin\r\n"
      "  ResultURL := GetURLBase + IntToStr(GetZ) + '/' + IntToStr(GetX) + '/' + IntToStr(GetY) + '.png'\r\n"
      "    + '?lon=' + FloatToStr(GetLLon) + ',' + FloatToStr(GetRLon)\r\n"
      "    + '&lat=' + IntToStr(Round(GetTLat * 1000)) + ',' + IntToStr(Round(GetBLat * 1000))\r\n"
      "    + '&m=' + IntToStr(Round(GetLMetr)) + ',' + IntToStr(Round(GetRMetr)) + ','\r\n"
      "    + IntToStr(Round(GetTMetr)) + ',' + IntToStr(Round(GetBMetr));\r\n"
      "  RequestHead := 'Referer: http://maps.example/' + #13#10 + 'X-Tile: ' + IntToStr(GetX);\r\n"
      "end.";
  // The server starts after the script is set, so it is the script that runs for the tile request
  // below.
  Start();
  auto tile = Get(TileQuery(kAlphaGuid, "1", "2", "3"));
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->status, 200);
  EXPECT_EQ(tile->body, pv::test::TileBytes());
  EXPECT_EQ(tile->get_header_value("Content-Type"), "image/png");
  EXPECT_EQ(tile->get_header_value("X-Content-Type-Options"), "nosniff");

  const auto seen = upstream_.Seen();
  ASSERT_EQ(seen.size(), 1u);
  // The script's GetZ yields 4 for z=3, one more than the query's level, while GetX and GetY keep
  // the query's 1 and 2.
  EXPECT_EQ(seen[0].path, "/alpha/4/1/2.png");
  // Column 1, rows 2 (from the top) of the 8 x 8 tiles of level 3.
  EXPECT_EQ(seen[0].get_param_value("lon"), "-135,-90");
  // In Web Mercator, row 2 of 8 has its top at atan(sinh(pi/2)) ≈ 66.513 degrees and, at row 3,
  // its bottom at atan(sinh(pi/4)) ≈ 40.980 degrees, times 1000 and rounded.
  EXPECT_EQ(seen[0].get_param_value("lat"), "66513,40980");
  // A level-3 tile spans 40075016/8 ≈ 5009377 m, so left = -20037508+5009377 = -15028131, right =
  // -10018754, top = 20037508-2·5009377 = 10018754 and bottom = 5009377.
  EXPECT_EQ(seen[0].get_param_value("m"), "-15028131,-10018754,10018754,5009377");
  EXPECT_EQ(seen[0].get_header_value("Referer"), "http://maps.example/");
  EXPECT_EQ(seen[0].get_header_value("X-Tile"), "1");
  // Headers that the script's RequestHead does not set get the server's defaults.
  EXPECT_EQ(seen[0].get_header_value("User-Agent"), pv::kDefaultTileUserAgent);
  EXPECT_EQ(seen[0].get_header_value("Accept"), "*/*");

  // The GUID in another case names the same map, and its compiled script is reused.
  auto again = Get(TileQuery("{A1000000-0000-4000-8000-00000000000A}", "0", "0", "0"));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
  // Two requests, with the GUID in different cases, leave only one engine.
  EXPECT_EQ(server_->TileManager()->EngineCount(), 1);
}

TEST_F(LocalServer, RefusedTileRequestsRunNoScript) {
  Start();
  struct Case {
    const char* what;
    std::string target;
  };
  // A Pascal-style hex x is rejected, column 8 lies outside 0..7 at level 3, level 19 is outside
  // the map's range, and level 40 is beyond any grid.
  const Case cases[] = {
      {"GUID without braces", TileQuery("a1000000-0000-4000-8000-00000000000a", "1", "2", "3")},
      {"unknown GUID", TileQuery("{a1000000-0000-4000-8000-0000000000ff}", "1", "2", "3")},
      {"x not a number", TileQuery(kAlphaGuid, "one", "2", "3")},
      {"x in hex", TileQuery(kAlphaGuid, "$1", "2", "3")},
      {"negative y", TileQuery(kAlphaGuid, "1", "-2", "3")},
      {"x missing", "/?q=t&p=" + httplib::detail::encode_query_param(kAlphaGuid) + "&y=2&z=3"},
      {"column outside the grid", TileQuery(kAlphaGuid, "8", "2", "3")},
      {"level outside the map", TileQuery(kAlphaGuid, "0", "0", "19")},
      {"level beyond any grid", TileQuery(kAlphaGuid, "0", "0", "40")},
      {"map not marked for serving", TileQuery(kGammaGuid, "0", "0", "1")},
      {"built-in map", TileQuery(catalog_.GetMapById(101).GUID, "0", "0", "1")},
  };
  for (const Case& c : cases) {
    auto reply = Get(c.target);
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->status, 404) << c.what;
    EXPECT_EQ(reply->body, "") << c.what;
  }
  EXPECT_TRUE(upstream_.Seen().empty());
  // No engine was created, so none of these requests got as far as compiling the script.
  EXPECT_EQ(server_->TileManager()->EngineCount(), 0);
}

// An upstream's 200 answer passes with its content type, whatever it is,
// sandboxed so that a page among them runs nothing under this server's name;
// other answers and oversized ones give 404.
TEST_F(LocalServer, AnswersOfBoundedSizePassWithTheirContentType) {
  Start();
  struct Case {
    Upstream answer;
    int status;
    const char* contentType;
  };
  const Case cases[] = {
      {Upstream::NotFound, 404, ""},
      {Upstream::Html, 200, "text/html"},
      {Upstream::Bytes, 200, "application/octet-stream"},
      {Upstream::Oversized, 404, ""},
      {Upstream::Image, 200, "image/png"},
  };
  for (const Case& c : cases) {
    // Sets the upstream's next answer; each case reaches the upstream once, five in all, the
    // rejected answers included.
    upstream_.Answer(c.answer);
    auto reply = Get(TileQuery(kAlphaGuid, "0", "0", "0"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, c.status) << static_cast<int>(c.answer);
    if (c.status == 404) {
      EXPECT_EQ(reply->body, "") << static_cast<int>(c.answer);
    } else {
      EXPECT_EQ(reply->get_header_value("Content-Type"), c.contentType);
      EXPECT_EQ(reply->get_header_value("Content-Security-Policy"), "sandbox");
      EXPECT_EQ(reply->get_header_value("X-Content-Type-Options"), "nosniff");
    }
  }
  EXPECT_EQ(upstream_.Seen().size(), 5u);
}

TEST_F(LocalServer, ScriptsThatGiveNoUsableAddressGive404) {
  struct Case {
    const char* what;
    const char* script;
    bool usableAfter;
  };
  const Case cases[] = {
      {"does not compile", "begin ResultURL := ; end.", false},
      {"raises", "begin RaiseException('no'); ResultURL := 'http://127.0.0.1:9/'; end.", true},
      {"endless loop", "begin while True do ResultURL := ''; end.", true},
      {"empty address", "begin ResultURL := ''; end.", true},
      {"local file", "begin ResultURL := 'file:///etc/hostname'; end.", true},
      {"other scheme", "begin ResultURL := 'ftp://127.0.0.1/tile.png'; end.", true},
  };
  for (const Case& c : cases) {
    // A fresh catalog and server for each case, so one script's usability flag cannot carry into
    // the next; the server is declared later and goes first.
    pv::TMetaDataWebTool catalog;
    catalog.LoadMaps(std::filesystem::path(TEST_DATA_DIR) / "maps", false, true);
    pv::TMapParams& map = catalog.GetMapById(1101);
    map.ScriptText = c.script;
    pv::TDM server(catalog, *params_);
    // Reset before each start, since the previous server wrote back its port.
    params_->Port = 0;
    server.StartServer(LoopbackOptions());
    ASSERT_TRUE(server.Active());
    auto reply = Get(TileQuery(kAlphaGuid, "0", "0", "0"));
    ASSERT_TRUE(reply) << c.what;
    EXPECT_EQ(reply->status, 404) << c.what;
    EXPECT_EQ(reply->body, "") << c.what;
    EXPECT_EQ(map.ScriptUsable.load(), c.usableAfter) << c.what;
  }
}

TEST_F(LocalServer, EachRequestIsAnnouncedToTheWindow) {
  Start();
  ASSERT_TRUE(Get("/?q=ping"));
  ASSERT_TRUE(Get("/?q=nothing"));
  activity_.WaitFor(4);
  // Each request gives a 1 and then a 2.
  EXPECT_EQ(activity_.wParams, (std::vector<std::uintptr_t>{1, 2, 1, 2}));
}

TEST_F(LocalServer, AfterTheStopFlagEveryRequestGets404AtOnce) {
  Start();
  // After BeginStop the server still accepts connections but answers each one with an empty 404,
  // running nothing and announcing nothing.
  server_->BeginStop();
  EXPECT_TRUE(server_->TileManager()->Stopped());
  for (const std::string& target : {std::string("/?q=ping"), std::string("/?q=p"), TileQuery(kAlphaGuid, "0", "0", "0")}) {
    auto reply = Get(target);
    ASSERT_TRUE(reply) << target;
    EXPECT_EQ(reply->status, 404) << target;
    EXPECT_EQ(reply->body, "") << target;
  }
  EXPECT_TRUE(upstream_.Seen().empty());
  // Gives a message that should not arrive 200 ms to show up.
  activity_.WaitFor(1, std::chrono::milliseconds(200));
  EXPECT_TRUE(activity_.wParams.empty());

  server_->Stop();
  EXPECT_FALSE(server_->Active());
  EXPECT_EQ(server_->TileManager(), nullptr);
  // After Stop nothing listens any more, so the connection itself fails.
  EXPECT_FALSE(Get("/?q=ping"));
}

TEST_F(LocalServer, StoppingCutsShortADownloadUnderWay) {
  Start();
  upstream_.Answer(Upstream::Stall);
  // Written by the asking thread and read only after join.
  int status = 0;  // -1: the connection closed without an answer
  std::thread asking([&] {
    const auto reply = Get(TileQuery(kAlphaGuid, "0", "0", "0"));
    status = reply ? reply->status : -1;
  });
  // Waits until the download is really under way before stopping.
  upstream_.WaitForRequest();
  server_->Stop();
  // Stop returned while the upstream still held its answer back.
  EXPECT_TRUE(upstream_.Release());
  asking.join();
  // Either the connection closed without an answer or the cut-short download gave 404.
  EXPECT_TRUE(status == -1 || status == 404) << status;
  EXPECT_FALSE(server_->Active());
}

}  // namespace
