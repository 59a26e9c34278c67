// The search client against a search service on 127.0.0.1: the addresses it
// asks for, the answers it reads, and how a search ends when the answer is
// bad, late or no longer wanted.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QTemporaryDir>

#include <fstream>

#include "support/event_loop.h"
#include "support/search_service.h"
#include "webmap/settings/tile_server_settings.h"
#include "webmap/web/search_request.h"
#include "webmap/web/search_web_tool.h"

namespace pv {
namespace {

using test::AddressAnswer;
using test::AddressEntry;
using test::RouteAnswer;
using test::RunUntil;

// What reached the handlers of one tool.
struct Heard {
  // Each search should end exactly one way. It either calls one of the three handlers or
  // OnTimeout, so the counters are compared against 0 or 1 after a single search.
  int addressCalls = 0, routeCalls = 0, pointCalls = 0, timeouts = 0;
  std::unique_ptr<TSearchResultList> addresses;
  std::unique_ptr<TRouteSearchResult> route;
  std::unique_ptr<TSearchResult> point;
  int Calls() const { return addressCalls + routeCalls + pointCalls; }
  // Handler calls plus timeouts. WaitForEnd treats any positive value as the search having ended.
  int Ends() const { return Calls() + timeouts; }
};

class SearchWebToolTest : public testing::Test {
 protected:
  // Points the standard no_proxy variable at the loopback addresses. Requests to the local service
  // then bypass any proxy set in the test's environment.
  void SetUp() override { setenv("no_proxy", "127.0.0.1,localhost", 1); }

  // Both handlers write into heard_ through this. Each tool made here is dropped within its test,
  // before the fixture and heard_ go away. The point handler is not set here because FindAddressAt
  // takes it per search.
  std::unique_ptr<TSearchWebTool> MakeTool(std::string key = {}, int timeoutMs = 0) {
    auto tool = std::make_unique<TSearchWebTool>(TSearchService{service_.Base(), "3857", std::move(key)}, timeoutMs);
    tool->OnAddressFound = [this](std::unique_ptr<TSearchResultList> results) {
      ++heard_.addressCalls;
      heard_.addresses = std::move(results);
    };
    tool->OnRouteFound = [this](std::unique_ptr<TRouteSearchResult> route) {
      ++heard_.routeCalls;
      heard_.route = std::move(route);
    };
    tool->OnTimeout = [this](TCustomWebTool&) { ++heard_.timeouts; };
    return tool;
  }
  // Each FindAddressAt call needs a fresh handler of its own. All of them feed the same
  // heard_.pointCalls and heard_.point.
  TSearchWebTool::TPointHandler PointHandler() {
    return [this](std::unique_ptr<TSearchResult> result) {
      ++heard_.pointCalls;
      heard_.point = std::move(result);
    };
  }
  // Runs the window thread's events until the search has ended one way.
  bool WaitForEnd(const TSearchWebTool& tool) {
    // Also waits for Running() to turn false. A handler that fires while the tool still counts
    // itself busy therefore does not end the wait early.
    return RunUntil([&] { return heard_.Ends() > 0 && !tool.Running(); });
  }

  test::SearchService service_;
  Heard heard_;
};

TEST_F(SearchWebToolTest, EachKindOfSearchAsksForItsAddress) {
  struct Case {
    const char* name;
    std::string key;
    std::function<bool(TSearchWebTool&)> search;
    std::string target;
  };
  // The point search passes latitude 56.03 then longitude 92.88, and the query carries
  // q=92.88,56.03 with limit=1. Typed texts are percent-encoded as UTF-8. With an empty key no
  // skey field appears; a key is appended last.
  const std::vector<Case> cases = {
      {"point", "", [this](TSearchWebTool& tool) { return tool.FindAddressAt(0, PointHandler(), 56.03, 92.88); },
       "/s?api=1.03&service=geocode&q=92.88,56.03&aom=155&limit=1&srid=3857"},
      {"address", "", [](TSearchWebTool& tool) { return tool.FindAddress("Ленина 1"); },
       "/s?api=1.03&service=geocode&q=%D0%9B%D0%B5%D0%BD%D0%B8%D0%BD%D0%B0%201&aom=155&srid=3857"},
      {"route", "", [](TSearchWebTool& tool) { return tool.FindRoute("92.88,56.03", "92.9,56.05"); },
       "/s?api=1.01&service=route&rom=5&aom=155&from=92.88,56.03&to=92.9,56.05&srid=3857"},
      {"address in a place", "",
       [](TSearchWebTool& tool) {
         // DefaultPlace is set before searching, so this search's query gains an encoded place
         // field after aom.
         tool.DefaultPlace = "Город N";
         return tool.FindAddress("Мира");
       },
       "/s?api=1.03&service=geocode&q=%D0%9C%D0%B8%D1%80%D0%B0&aom=155&place=%D0%93%D0%BE%D1%80%D0%BE%D0%B4%20N"
       "&srid=3857"},
      // A typed text cannot add or replace a field of the query.
      {"text with query syntax", "k/1+=",
       [](TSearchWebTool& tool) { return tool.FindAddress("a&skey=x#y"); },
       "/s?api=1.03&service=geocode&q=a%26skey%3Dx%23y&aom=155&srid=3857&skey=k%2F1%2B%3D"},
      {"route texts with query syntax", "",
       [](TSearchWebTool& tool) { return tool.FindRoute("1,2&to=3", "4 5?"); },
       "/s?api=1.01&service=route&rom=5&aom=155&from=1,2%26to%3D3&to=4%205%3F&srid=3857"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // heard_ is reset for each case. The service keeps every target across cases, so the count
    // taken before the search is compared rather than an absolute size.
    heard_ = {};
    const size_t before = service_.Targets().size();
    auto tool = MakeTool(c.key);
    ASSERT_TRUE(c.search(*tool));
    ASSERT_TRUE(WaitForEnd(*tool));
    const auto targets = service_.Targets();
    // One search must send exactly one request, and its target must be the case's target.
    ASSERT_EQ(targets.size(), before + 1);
    EXPECT_EQ(targets.back(), c.target);
  }
}

// Empty texts are refused with no request sent. A service built with no fields reports itself
// unavailable, refuses a search and never starts running.
TEST_F(SearchWebToolTest, EmptyTextsAndAMissingServiceStartNothing) {
  auto tool = MakeTool();
  EXPECT_FALSE(tool->FindAddress(""));
  EXPECT_FALSE(tool->FindRoute("", "1,2"));
  EXPECT_FALSE(tool->FindRoute("1,2", ""));
  TSearchWebTool none(TSearchService{}, 0);
  EXPECT_FALSE(none.Available());
  EXPECT_FALSE(none.FindAddress("Ленина 1"));
  EXPECT_FALSE(none.Running());
  EXPECT_TRUE(service_.Targets().empty());
}

TEST_F(SearchWebToolTest, AnAddressAnswerKeepsTheEntriesWhoseExtentFitsThePattern) {
  service_.Answer(AddressAnswer(
      R"(<result><object><address><text>ул. Ленина, 1</text><country>Россия</country><area>край</area>)"
      R"(<place>Город</place><street>ул. Ленина</street><building>1</building></address>)"
      R"(<extent>(10339.5 7569.25,10410 7600.75)</extent><type code="building"/></object></result>)" +
      AddressEntry("negative", "(-1 2,3 4)") + AddressEntry("no pair", "(1 2)") + AddressEntry("blank", "") +
      "<result><object><extent>(1 2,3 4)</extent></object></result>" +
      AddressEntry("ул. Мира", "point (5 6,7.5 8)")));
  // Of the six entries, only the first and "ул. Мира" survive. The negative coordinate, single
  // pair and blank extent fail the pattern. The fifth entry fits the pattern but has no address
  // and is dropped as well. "point (5 6,7.5 8)" passes because text before the parenthesis is
  // allowed.
  auto tool = MakeTool();
  ASSERT_TRUE(tool->FindAddress("Ленина"));
  ASSERT_TRUE(WaitForEnd(*tool));
  ASSERT_EQ(heard_.addressCalls, 1);
  ASSERT_TRUE(heard_.addresses);
  ASSERT_EQ(heard_.addresses->size(), 2u);
  const TSearchResult& first = heard_.addresses->at(0);
  EXPECT_EQ(first.Address, "ул. Ленина, 1");
  EXPECT_EQ(first.Country, "Россия");
  EXPECT_EQ(first.Area, "край");
  EXPECT_EQ(first.Place, "Город");
  EXPECT_EQ(first.Street, "ул. Ленина");
  EXPECT_EQ(first.Building, "1");
  EXPECT_EQ(first.TypeCode, "building");
  EXPECT_DOUBLE_EQ(first.X1, 10339.5);
  EXPECT_DOUBLE_EQ(first.Y1, 7569.25);
  EXPECT_DOUBLE_EQ(first.X2, 10410);
  EXPECT_DOUBLE_EQ(first.Y2, 7600.75);
  EXPECT_EQ(heard_.addresses->at(1).Address, "ул. Мира");
  EXPECT_DOUBLE_EQ(heard_.addresses->at(1).X2, 7.5);
  EXPECT_EQ(tool->LastError(), "");
}

TEST_F(SearchWebToolTest, APointAnswerGivesItsLastEntryWithTheOffset) {
  service_.Answer(AddressAnswer(
      AddressEntry("first", "(1 2,3 4)") +
      R"(<result><object><address><text>ул. Мира, 5</text></address><extent>(5 6,7 8)</extent>)"
      R"(<type code="building"/><description>дом</description>)"
      R"(<offset><distance type="near" meters="12.5"/><azimuth>NE</azimuth></offset></object></result>)"));
  // The answer holds two entries, and the point handler gets only the last one, "ул. Мира, 5". Its
  // offset's type, meters and azimuth come through, and X1 of 5 comes from its extent.
  auto tool = MakeTool();
  ASSERT_TRUE(tool->FindAddressAt(5, PointHandler(), 56.03, 92.88));
  ASSERT_TRUE(WaitForEnd(*tool));
  ASSERT_EQ(heard_.pointCalls, 1);
  ASSERT_TRUE(heard_.point);
  EXPECT_EQ(heard_.point->Address, "ул. Мира, 5");
  EXPECT_EQ(heard_.point->Description, "дом");
  EXPECT_EQ(heard_.point->OffsetType, "near");
  EXPECT_DOUBLE_EQ(heard_.point->OffsetMeters, 12.5);
  EXPECT_EQ(heard_.point->Azimuth, "NE");
  EXPECT_DOUBLE_EQ(heard_.point->X1, 5);
}

TEST_F(SearchWebToolTest, ARouteAnswerGivesItsLengthAndThePointsOfEachSegment) {
  service_.Answer(RouteAnswer("<segment>1.5 2 3 4.25</segment><segment>no points</segment>"
                              "<segment>10 20\n30 40 50</segment>"));
  auto tool = MakeTool();
  ASSERT_TRUE(tool->FindRoute("92.88,56.03", "92.9,56.05"));
  ASSERT_TRUE(WaitForEnd(*tool));
  ASSERT_EQ(heard_.routeCalls, 1);
  ASSERT_TRUE(heard_.route);
  // The length text is in kilometres with two decimals and a comma: 2550 m gives "2,55 км".
  EXPECT_DOUBLE_EQ(heard_.route->LengthMeters, 2550);
  EXPECT_EQ(heard_.route->LengthText, "2,55 км");
  // The segment "no points" yields no pairs and is left out, so three segments become two. The
  // third segment reads across its newline: "10 20 30 40 50" gives two points, and 50 has no
  // partner.
  ASSERT_EQ(heard_.route->Segments.size(), 2u);
  const auto& points = heard_.route->Segments[0].Points;
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[0].x, 1.5);
  EXPECT_DOUBLE_EQ(points[0].y, 2);
  EXPECT_DOUBLE_EQ(points[1].x, 3);
  EXPECT_DOUBLE_EQ(points[1].y, 4.25);
  // A number left without a partner is no point.
  EXPECT_EQ(heard_.route->Segments[1].Points.size(), 2u);
}

// Answers that hold nothing usable reach the handler without a result and
// say why; failed requests reach OnTimeout and no handler.
TEST_F(SearchWebToolTest, AnswersWithoutAResultSayWhy) {
  // handlerCalls is 1 when the handler is called with no result, and 0 when the search ends
  // through OnTimeout instead.
  struct Case {
    const char* name;
    std::string body;
    int status;
    bool route;
    int handlerCalls;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"route without segments", RouteAnswer(""), 200, true, 1, "Ничего не найдено."},
      {"route of empty segments", RouteAnswer("<segment> </segment>"), 200, true, 1, "Ничего не найдено."},
      {"no entries", AddressAnswer(""), 200, false, 1, "Ничего не найдено."},
      {"status code 0", R"(<response><status code="0">Неверный ключ</status></response>)", 200, false, 1,
       "Сервис поиска отказал: Неверный ключ"},
      {"no status", R"(<response><results/></response>)", 200, false, 1,
       "Ответ сервиса поиска не удалось прочитать."},
      {"not XML", "<html><body>oops", 200, false, 1, "Ответ сервиса поиска не удалось прочитать."},
      {"bad number", AddressAnswer(AddressEntry("x", "(1.2.3 4,5 6)")), 200, false, 1,
       "Ответ сервиса поиска не удалось прочитать."},
      {"server error", AddressAnswer(AddressEntry("x", "(1 2,3 4)")), 500, false, 0,
       "Сервис поиска недоступен."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard_ = {};
    service_.Answer(c.body, c.status);
    auto tool = MakeTool();
    ASSERT_TRUE(c.route ? tool->FindRoute("1,2", "3,4") : tool->FindAddress("x"));
    ASSERT_TRUE(WaitForEnd(*tool));
    EXPECT_EQ(heard_.Calls(), c.handlerCalls);
    // Exactly one ending either way. For example, "server error" returns a well-formed entry with
    // status 500, yet gets no handler call, one timeout and "Сервис поиска недоступен.".
    EXPECT_EQ(heard_.timeouts, 1 - c.handlerCalls);
    EXPECT_FALSE(heard_.addresses);
    EXPECT_FALSE(heard_.route);
    EXPECT_EQ(tool->LastError(), c.error);
  }
}

TEST_F(SearchWebToolTest, ASecondSearchWhileOneRunsIsRefused) {
  // Stall holds requests unanswered until Release. The tool therefore stays in its search while
  // the other calls are tried.
  service_.Stall();
  auto tool = MakeTool();
  ASSERT_TRUE(tool->FindAddress("a"));
  // Waits until the request has reached the service, so the tool is surely mid-search before the
  // refusals are checked.
  ASSERT_TRUE(service_.WaitForRequests(1));
  EXPECT_TRUE(tool->Running());
  // While one search runs, all three kinds of search are refused, not only one of the same kind.
  EXPECT_FALSE(tool->FindAddress("b"));
  EXPECT_FALSE(tool->FindRoute("1,2", "3,4"));
  EXPECT_FALSE(tool->FindAddressAt(0, PointHandler(), 1, 2));
  // The answer is set before Release, so the held request is answered with this entry.
  service_.Answer(AddressAnswer(AddressEntry("a", "(1 2,3 4)")));
  service_.Release();
  ASSERT_TRUE(WaitForEnd(*tool));
  EXPECT_EQ(heard_.addressCalls, 1);
  // Once it has ended the next one runs.
  EXPECT_TRUE(tool->FindAddress("b"));
  ASSERT_TRUE(RunUntil([&] { return heard_.addressCalls == 2; }));
  EXPECT_EQ(service_.Targets().size(), 2u);
}

TEST_F(SearchWebToolTest, ACancelledSearchDeliversNothing) {
  service_.Answer(AddressAnswer(AddressEntry("a", "(1 2,3 4)")));
  service_.Stall();
  auto tool = MakeTool();
  ASSERT_TRUE(tool->FindAddressAt(0, PointHandler(), 56.03, 92.88));
  ASSERT_TRUE(service_.WaitForRequests(1));
  // A cancel reports itself through OnTimeout, not a handler, and LastError records it.
  tool->Cancel();
  ASSERT_TRUE(WaitForEnd(*tool));
  EXPECT_EQ(heard_.Calls(), 0);
  EXPECT_EQ(heard_.timeouts, 1);
  EXPECT_EQ(tool->LastError(), "Поиск отменён.");

  // An answer that is already on its way when the search is cancelled is dropped too.
  heard_ = {};
  // After Release, the second request is answered at once. The sleep below gives that answer time
  // to arrive while no events run, so it is still waiting for delivery when Cancel comes.
  service_.Release();
  ASSERT_TRUE(tool->FindAddress("a"));
  // Without events the answer cannot be delivered before the cancel.
  ASSERT_TRUE(service_.WaitForRequests(2));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tool->Cancel();
  ASSERT_TRUE(WaitForEnd(*tool));
  EXPECT_EQ(heard_.Calls(), 0);
}

TEST_F(SearchWebToolTest, AServerThatNeverAnswersEndsTheSearchAtTheTimeOut) {
  service_.Stall();
  // 300 ms is passed as the tool's time-out. With the service stalled, only that timer can end the
  // search.
  auto tool = MakeTool({}, 300);
  ASSERT_TRUE(tool->FindAddress("a"));
  ASSERT_TRUE(WaitForEnd(*tool));
  EXPECT_EQ(heard_.Calls(), 0);
  EXPECT_EQ(heard_.timeouts, 1);
  EXPECT_EQ(tool->LastError(), "Сервис поиска не ответил вовремя.");
  EXPECT_FALSE(tool->Running());
}

TEST_F(SearchWebToolTest, AnAnswerThatNeverEndsFailsTheSearchAtTheSizeLimit) {
  // The service keeps sending without end. The search must fail on size, and ReplyStream must hold
  // more than half of kMaxSearchReplyBytes but never more than that limit.
  service_.AnswerEndlessly();
  auto tool = MakeTool();
  ASSERT_TRUE(tool->FindAddress("a"));
  ASSERT_TRUE(WaitForEnd(*tool));
  EXPECT_EQ(heard_.Calls(), 0);
  EXPECT_EQ(heard_.timeouts, 1);
  EXPECT_EQ(tool->LastError(), "Ответ сервиса поиска слишком велик.");
  // What was kept of it reached the limit and no more.
  EXPECT_LE(tool->ReplyStream().size(), kMaxSearchReplyBytes);
  EXPECT_GT(tool->ReplyStream().size(), kMaxSearchReplyBytes / 2);
}

TEST_F(SearchWebToolTest, AToolGoingAwayDuringASearchLeavesCleanly) {
  service_.Stall();
  auto tool = MakeTool();
  ASSERT_TRUE(tool->FindAddress("a"));
  ASSERT_TRUE(service_.WaitForRequests(1));
  // Destroying the tool while its request is held, then running pending events once, must call no
  // handler and no OnTimeout on the fixture.
  tool.reset();
  test::RunUntil([] { return true; });
  EXPECT_EQ(heard_.Ends(), 0);
}

TEST(SearchSettings, TheServiceAndItsKeyAreNoneUntilTheUserConfigSetsThem) {
  QTemporaryDir folder;
  const QString config = folder.path() + "/config.ini";
  // With no file written yet, the address and key are empty and the time-out defaults to 30 s.
  const TTileServerSettings defaults = TileServerSettingsFromFile(config);
  EXPECT_EQ(defaults.searchAddress, "");
  EXPECT_EQ(defaults.sessionKey, "");
  EXPECT_EQ(defaults.searchTimeoutSeconds, 30);

  struct Case {
    const char* timeout;
    int seconds;
  };
  // "0", "-5" and "soon" fall back to 30 s. "99999999" is capped at 3600 s, and "12" is kept. The
  // file is rewritten for each case.
  for (const Case c : {Case{"12", 12}, Case{"0", 30}, Case{"-5", 30}, Case{"soon", 30}, Case{"99999999", 3600}}) {
    std::ofstream(config.toStdString(), std::ios::binary)
        << "[TileServer]\r\nSearchAddress=http://127.0.0.1:1/s\r\nSessionKey=4a7e\r\nSearchTimeout=" << c.timeout
        << "\r\n";
    const TTileServerSettings settings = TileServerSettingsFromFile(config);
    EXPECT_EQ(settings.searchAddress, "http://127.0.0.1:1/s");
    EXPECT_EQ(settings.sessionKey, "4a7e");
    EXPECT_EQ(settings.searchTimeoutSeconds, c.seconds) << c.timeout;
  }
}

TEST(SearchReplyPatterns, NumbersAreReadAsTheServiceWritesThem) {
  double box[4] = {};
  // A word before the parenthesis is accepted. The values fill box in order x1 y1 x2 y2, so box[2]
  // is 3.5.
  EXPECT_TRUE(ReadExtent("POLYGON (1 2,3.5 4)", box));
  EXPECT_DOUBLE_EQ(box[2], 3.5);
  // Rejected forms return false: a space after the comma, a double space, no closing parenthesis,
  // a negative number, no parentheses and empty text. A malformed number instead throws
  // invalid_argument.
  for (const char* text : {"(1 2, 3 4)", "(1  2,3 4)", "(1 2,3 4", "(-1 2,3 4)", "1 2,3 4", ""})
    EXPECT_FALSE(ReadExtent(text, box)) << text;
  EXPECT_THROW(ReadExtent("(1..2 3,4 5)", box), std::invalid_argument);

  const auto points = ReadPointPairs("1.5 2 3 4.25");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_DOUBLE_EQ(points[1].y, 4.25);
  // Pairs are read only while two numbers follow each other. "1 2 3" gives one pair and "1,2 3;4"
  // gives one, empty text gives none, and "1 ." throws.
  EXPECT_EQ(ReadPointPairs("1 2 3").size(), 1u);
  EXPECT_EQ(ReadPointPairs("1,2 3;4").size(), 1u);
  EXPECT_TRUE(ReadPointPairs("").empty());
  EXPECT_THROW(ReadPointPairs("1 ."), std::invalid_argument);
}

}  // namespace
}  // namespace pv
