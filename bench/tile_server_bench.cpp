// Tile addresses and tiles of the local server.
// 1. URL computations per second of a typical map-folder script (string
//    building, RoundEx, a regular expression) against the same computation
//    written in C++.
// 2. Requests per second of the local server for q=t tiles relayed from an
//    upstream on 127.0.0.1, against the upstream alone, both driven by the
//    same kind of client in one run, once with an upstream that answers at
//    once and once with one that answers after 2 ms.
// Before timing, the script's addresses are compared with the C++ ones and
// the relayed tiles with the upstream's, and those agreements are printed
// first. Then the like-for-like ratios (script / C++, relayed / upstream),
// from batches in pairs, ours and the baseline's back to back, which goes
// first alternating (the median of the pairs' ratios; see paired_timing.h);
// both are repeated work of a running server, whose start is not timed.
// Then the benchmark table, and beside it the ratios of its rates and the
// time the relay adds to each tile. Everything stays on 127.0.0.1; every
// loop is bounded by a fixed count or the benchmark's own time limit.
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/catalog/script_map_entry.h"
#include "webmap/settings/params.h"
#include "webmap/server/local_server.h"

#include "bench/agreement.h"
#include "bench/paired_timing.h"
#include "platform/number_format.h"
#include "rate_reporter.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <pcre2.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace {

constexpr char kGuid[] = "{b3000000-0000-4000-8000-0000000000b3}";
constexpr char kSlowGuid[] = "{b3000000-0000-4000-8000-0000000000b4}";
constexpr auto kSlowUpstreamDelay = std::chrono::milliseconds(2);

// A map-folder script of the usual kind: a server number chosen from the
// column, put into the base by a regular expression, and an address built
// from the tile numbers and rounded corner values.
constexpr char kTypicalScript[] =
    "var\r\n"
    "  server: string;\r\n"
    "begin\r\n"
    "  server := IntToStr(GetX mod 4);\r\n"
    "  ResultURL := RegExprReplaceMatchSubStr(GetURLBase, 'mt[0-9]+', 'mt' + server)\r\n"
    "    + 'x=' + IntToStr(GetX) + '&y=' + IntToStr(GetY) + '&z=' + IntToStr(GetZ)\r\n"
    "    + '&bbox=' + RoundEx(GetLLon, 6) + ',' + RoundEx(GetBLat, 6) + ','\r\n"
    "    + RoundEx(GetRLon, 6) + ',' + RoundEx(GetTLat, 6);\r\n"
    "end.";
constexpr char kScriptBase[] = "http://mt0.tiles.example/vt?lyrs=m&";

// Fixed digits as the scripts' RoundEx writes them (halves away from zero,
// where printf would round an exact binary half to even).
std::string Rounded(double value, int digits) { return platform::FloatToStrFixed(value, digits, '.'); }

// The same computation in C++, with the same regular-expression engine.
class NativeTileUrl {
 public:
  NativeTileUrl() {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>("mt[0-9]+"), PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr);
    if (!code_) throw std::runtime_error("pattern");
  }
  ~NativeTileUrl() { pcre2_code_free(code_); }
  NativeTileUrl(const NativeTileUrl&) = delete;
  NativeTileUrl& operator=(const NativeTileUrl&) = delete;

  std::string Url(const std::string& base, int x, int y, int z, const pv::TTileCorners& corners) const {
    const std::string replacement = "mt" + std::to_string(x % 4);
    char out[512];
    PCRE2_SIZE outLength = sizeof out;
    pcre2_substitute(code_, reinterpret_cast<PCRE2_SPTR>(base.data()), base.size(), 0, PCRE2_SUBSTITUTE_GLOBAL,
                     nullptr, nullptr, reinterpret_cast<PCRE2_SPTR>(replacement.data()), replacement.size(),
                     reinterpret_cast<PCRE2_UCHAR*>(out), &outLength);
    std::string url(out, outLength);
    url += "x=" + std::to_string(x) + "&y=" + std::to_string(y) + "&z=" + std::to_string(z + 1);
    url += "&bbox=" + Rounded(corners.lLon, 6) + ',' + Rounded(corners.bLat, 6) + ',' + Rounded(corners.rLon, 6) +
           ',' + Rounded(corners.tLat, 6);
    return url;
  }

 private:
  pcre2_code* code_;
};

pv::TScriptMapEntry TypicalEntry() {
  pv::TScriptMapEntry entry;
  entry.scriptText = kTypicalScript;
  entry.urlBase = kScriptBase;
  entry.grid.projectionKind = 1;
  return entry;
}

void BM_ScriptTileUrl(benchmark::State& state) {
  pv::TScriptSupport script(pv::MakeCornerProjection());
  pv::TScriptMapEntry entry = TypicalEntry();
  script.Compile(entry);
  int x = 0;
  for (auto _ : state) {
    std::string url = script.GetTileURL(x & 1023, 517, 10);
    benchmark::DoNotOptimize(url);
    ++x;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScriptTileUrl);

void BM_NativeTileUrl(benchmark::State& state) {
  pv::TScriptSupport script(pv::MakeCornerProjection());
  pv::TScriptMapEntry entry = TypicalEntry();
  script.Compile(entry);  // only for the same corner computation
  const NativeTileUrl native;
  const std::string base = kScriptBase;
  int x = 0;
  for (auto _ : state) {
    const int column = x & 1023;
    std::string url = native.Url(base, column, 517, 10, script.CornersOf(column, 517, 10));
    benchmark::DoNotOptimize(url);
    ++x;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NativeTileUrl);

// An upstream tile server and the local server relaying it, both on 127.0.0.1.
class TileServers {
 public:
  TileServers() {
    upstream_.Get(R"(/(tiles|slow)/\d+/\d+/\d+\.png)", [](const httplib::Request& request, httplib::Response& response) {
      if (request.matches[1] == "slow") std::this_thread::sleep_for(kSlowUpstreamDelay);
      response.set_content(std::string(2048, '\x42'), "image/png");
    });
    upstream_.set_tcp_nodelay(true);
    upstreamPort_ = upstream_.bind_to_any_port("127.0.0.1");
    upstreamThread_ = std::thread([this] { upstream_.listen_after_bind(); });
    while (!upstream_.is_running()) std::this_thread::yield();

    AddMapFolder("Relay", kGuid, "tiles");
    AddMapFolder("RelaySlow", kSlowGuid, "slow");

    params_ = pv::MakeStored<pv::TParams>(dir_.filePath(QStringLiteral("config.ini")));
    server_ = std::make_unique<pv::TDM>(catalog_, *params_);
    pv::TLocalServerOptions options;
    options.interfaces = {{"192.0.2.10", pv::ifUp | pv::ifBroadcast}};
    options.bindAddresses = {"127.0.0.1"};
    server_->StartServer(options);
    if (!server_->TileManager()) throw std::runtime_error("the local server did not start");
  }
  ~TileServers() {
    server_.reset();
    upstream_.stop();
    upstreamThread_.join();
  }

  int UpstreamPort() const { return upstreamPort_; }
  int ServerPort() const { return params_->Port; }

 private:
  // A map folder whose script asks the upstream for tiles under /path/.
  void AddMapFolder(const char* name, const char* guid, const char* path) {
    const std::string folder = dir_.filePath(QString::fromLatin1(name)).toStdString();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/params.txt") << "[PARAMS]\r\nGUID=" << guid << "\r\nname=" << name
                                          << "\r\nDefURLBase=http://127.0.0.1:" << upstreamPort_ << "/" << path
                                          << "/\r\nEPSG=3857\r\nExt=.png\r\nLevelMin=1\r\nLevelsCount=19\r\n";
    std::ofstream(folder + "/GetUrlScript.txt")
        << "begin\r\n  ResultURL := GetURLBase + IntToStr(GetZ) + '/' + IntToStr(GetX) + '/' + IntToStr(GetY) + "
           "'.png';\r\nend.\r\n";
    catalog_.LoadMapFolder(folder, false);
  }

  QTemporaryDir dir_;
  httplib::Server upstream_;
  int upstreamPort_ = 0;
  std::thread upstreamThread_;
  pv::TMetaDataWebTool catalog_;
  std::unique_ptr<pv::TParams> params_;
  std::unique_ptr<pv::TDM> server_;
};

TileServers* servers = nullptr;

// A tile from the upstream alone (guid null) or relayed by the local server;
// nothing when the request fails.
std::optional<std::string> FetchTile(httplib::Client& client, const char* guid, const char* upstreamPath, int column) {
  const std::string target = guid ? "/?q=t&p=" + httplib::detail::encode_query_param(guid) +
                                        "&x=" + std::to_string(column) + "&y=2&z=3"
                                  : "/" + std::string(upstreamPath) + "/4/" + std::to_string(column) + "/2.png";
  auto reply = client.Get(target.c_str());
  if (!reply || reply->status != 200) return std::nullopt;
  return std::move(reply->body);
}

httplib::Client LocalClient(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  return client;
}

void RequestTiles(benchmark::State& state, int port, const char* guid, const char* upstreamPath) {
  httplib::Client client = LocalClient(port);
  int x = 0;
  for (auto _ : state) {
    const auto tile = FetchTile(client, guid, upstreamPath, x & 7);
    if (!tile || tile->size() != 2048) {
      state.SkipWithError("a tile request failed");
      break;
    }
    ++x;
  }
  state.SetItemsProcessed(state.iterations());
}

bool SidesAgree() {
  pv::TScriptSupport script(pv::MakeCornerProjection());
  pv::TScriptMapEntry entry = TypicalEntry();
  script.Compile(entry);
  const NativeTileUrl native;
  int differing = 0;
  std::string first;
  for (int column = 0; column < 1024; ++column) {
    const std::string a = script.GetTileURL(column, 517, 10),
                      b = native.Url(kScriptBase, column, 517, 10, script.CornersOf(column, 517, 10));
    if (a != b && differing++ == 0) first = a + " against " + b;
  }
  bool agreed = bench::Agree("1024 script addresses equal the C++ ones", differing == 0,
                             std::to_string(differing) + " differ, first " + first);
  httplib::Client upstream = LocalClient(servers->UpstreamPort()), relay = LocalClient(servers->ServerPort());
  for (const auto& [guid, path] : {std::pair{kGuid, "tiles"}, std::pair{kSlowGuid, "slow"}}) {
    int mismatches = 0;
    for (int column = 0; column < 8; ++column) {
      const auto direct = FetchTile(upstream, nullptr, path, column), relayed = FetchTile(relay, guid, nullptr, column);
      mismatches += !direct || !relayed || *direct != *relayed;
    }
    agreed &= bench::Agree(std::string("8 relayed tiles equal the upstream's /") + path + "/ ones", mismatches == 0,
                           std::to_string(mismatches) + " differ or failed");
  }
  return agreed;
}

void BM_UpstreamTile(benchmark::State& state) { RequestTiles(state, servers->UpstreamPort(), nullptr, "tiles"); }
BENCHMARK(BM_UpstreamTile)->UseRealTime();

void BM_RelayedTile(benchmark::State& state) { RequestTiles(state, servers->ServerPort(), kGuid, nullptr); }
BENCHMARK(BM_RelayedTile)->UseRealTime();

void BM_UpstreamSlowTile(benchmark::State& state) { RequestTiles(state, servers->UpstreamPort(), nullptr, "slow"); }
BENCHMARK(BM_UpstreamSlowTile)->UseRealTime();

void BM_RelayedSlowTile(benchmark::State& state) { RequestTiles(state, servers->ServerPort(), kSlowGuid, nullptr); }
BENCHMARK(BM_RelayedSlowTile)->UseRealTime();

// Each side with a client of its own, kept alive from batch to batch.
void PrintPairedRatios() {
  constexpr int kPairs = 21, kUrls = 1024;
  pv::TScriptSupport script(pv::MakeCornerProjection());
  pv::TScriptMapEntry entry = TypicalEntry();
  script.Compile(entry);
  const NativeTileUrl native;
  const std::string base = kScriptBase;
  bench::PrintLikeForLike("tile URL computations, script / C++",
                          bench::TimeCallsInPairs(
                              [&] {
                                for (int column = 0; column < kUrls; ++column)
                                  benchmark::DoNotOptimize(script.GetTileURL(column, 517, 10));
                              },
                              [&] {
                                for (int column = 0; column < kUrls; ++column)
                                  benchmark::DoNotOptimize(
                                      native.Url(base, column, 517, 10, script.CornersOf(column, 517, 10)));
                              },
                              kPairs),
                          kUrls);
  const struct {
    const char* what;
    const char* guid;
    const char* path;
    int requests;
  } kRelays[] = {{"tile requests, relayed / upstream", kGuid, "tiles", 100},
                 {"tile requests, 2 ms upstream, relayed / upstream", kSlowGuid, "slow", 20}};
  for (const auto& relay : kRelays) {
    httplib::Client relayed = LocalClient(servers->ServerPort()), upstream = LocalClient(servers->UpstreamPort());
    const auto requests = [&](httplib::Client& client, const char* guid, const char* path) {
      for (int i = 0; i < relay.requests; ++i) {
        const auto tile = FetchTile(client, guid, path, i & 7);
        if (!tile || tile->size() != 2048) return false;
      }
      return true;
    };
    bench::PrintLikeForLike(relay.what,
                            bench::TimeCallsInPairs([&] { return requests(relayed, relay.guid, nullptr); },
                                                    [&] { return requests(upstream, nullptr, relay.path); }, kPairs),
                            relay.requests);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TileServers local;
  servers = &local;
  if (!SidesAgree()) return 1;
  PrintPairedRatios();
  pv_bench::RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  pv_bench::PrintRatio(reporter, "beside: rate of script / C++ URL computations", "BM_ScriptTileUrl",
                       "BM_NativeTileUrl");
  pv_bench::PrintRatio(reporter, "beside: rate of relayed / upstream tile requests", "BM_RelayedTile/real_time",
                       "BM_UpstreamTile/real_time");
  pv_bench::PrintRatio(reporter, "beside: rate of relayed / upstream tile requests, 2 ms upstream",
                       "BM_RelayedSlowTile/real_time", "BM_UpstreamSlowTile/real_time");
  servers = nullptr;
  benchmark::Shutdown();
  return 0;
}
