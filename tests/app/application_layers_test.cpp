// The program's own layers: the districts read from a SpatiaLite database
// with their menu, the route and the marker points, and the main window's
// start-up with and without the districts database.
#include "app/application_layers.h"

#include "app/main_window.h"
#include "app/map_window.h"
#include "app/program_termination.h"
#include "app/user_config.h"
#include "platform/cp1251.h"
#include "webmap/globals.h"
#include "webmap/layer/map_layer.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/spatialite/spatialite_database.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/event_loop.h"
#include "support/map_folder.h"
#include "support/message_log.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using pv::TApplicationLayers;
using pv::TDistrict;

// District captions are compared and stored as Windows-1251 bytes, so the literals here are
// converted from UTF-8 to match.
std::string Cp(const char* utf8) { return platform::ToCp1251(QString::fromUtf8(utf8)); }

// The captions of the menu layout, "-" for a column break.
std::vector<std::string> LayoutCaptions(const std::vector<TDistrict>& districts) {
  std::vector<std::string> captions;
  // An entry with a negative district index marks a column break; every other entry indexes into
  // districts.
  for (const pv::TDistrictsMenuEntry& entry : pv::DistrictsMenuLayout(districts))
    captions.push_back(entry.district < 0 ? "-" : districts[static_cast<size_t>(entry.district)].caption);
  return captions;
}

TEST(DistrictsMenu, ThirtyDistrictsMakeThreeColumns) {
  std::vector<TDistrict> districts;
  // The districts are pushed from 30 down to 1, and the zero padding makes byte order equal number
  // order. The asserts then trace columns of 11, 11 and 8: d01 to d11, a break at index 11, d12 to
  // d22, a break at index 23, and d23 to d30.
  for (int i = 30; i >= 1; --i) districts.push_back({"d" + std::string(i < 10 ? "0" : "") + std::to_string(i), i});
  const std::vector<std::string> captions = LayoutCaptions(districts);
  ASSERT_EQ(captions.size(), 32u);
  EXPECT_EQ(captions[11], "-");
  EXPECT_EQ(captions[23], "-");
  EXPECT_EQ(captions[0], "d01");
  EXPECT_EQ(captions[10], "d11");
  EXPECT_EQ(captions[12], "d12");
  EXPECT_EQ(captions[31], "d30");
}

TEST(DistrictsMenu, CaptionsSortByWindows1251BytesAndEqualOnesKeepTheirOrder) {
  // "яр" (small) after "Юг" (capital) and after the Latin letters; equal names in arrival order.
  const std::vector<TDistrict> districts{
      {Cp("яр"), 1}, {Cp("Юг"), 2}, {Cp("Ёлкино"), 3}, {"Zeta", 4}, {Cp("Юг"), 5}, {Cp("Ясное"), 6}};
  const std::vector<pv::TDistrictsMenuEntry> layout = pv::DistrictsMenuLayout(districts);
  std::vector<int> order;
  // Breaks map to -1; every other entry maps to its district's uiId.
  for (const auto& entry : layout) order.push_back(entry.district < 0 ? -1 : districts[entry.district].uiId);
  // Ё is 0xA8 in Windows-1251, before the other capitals.
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, -1, 5, 6, 1, -1}));
}

TEST(DistrictsMenu, ShortListsGetTheirBreaksAtTheEnd) {
  struct Case {
    size_t count;
    std::vector<std::string> expected;
  };
  // With no districts the layout is empty. With one or two districts both breaks are still
  // emitted, leaving the later columns empty.
  for (const Case& c : {Case{0, {}}, Case{1, {"a", "-", "-"}}, Case{2, {"a", "-", "b", "-"}}}) {
    std::vector<TDistrict> districts;
    // Every district gets uiId 1, because only the captions are checked.
    for (size_t i = 0; i < c.count; ++i) districts.push_back({std::string(1, static_cast<char>('a' + i)), 1});
    EXPECT_EQ(LayoutCaptions(districts), c.expected) << c.count << " districts";
  }
}

TEST(DistrictsMenu, ItemsCarryTheUserIds) {
  QMenu menu;
  // The menu shows sorted captions converted back from Windows-1251 to Unicode, and each item's
  // data holds the district's uiId. For three districts, Запад and Север fill the first column and
  // Юг the second, each column followed by a break.
  pv::BuildDistrictsMenu(menu, {{Cp("Юг"), 7}, {Cp("Север"), 3}, {Cp("Запад"), 9}});
  QStringList captions;
  QList<int> ids;
  for (QAction* item : menu.actions()) {
    captions << (item->isSeparator() ? "-" : item->text());
    ids << (item->isSeparator() ? -1 : item->data().toInt());
  }
  EXPECT_EQ(captions, (QStringList{"Запад", "Север", "-", "Юг", "-"}));
  EXPECT_EQ(ids, (QList<int>{9, 3, -1, 7, -1}));
}

// Three districts in the regional Gauss-Krueger system; one table-less database.
void MakeDistrictsDatabase(const QString& file, bool withTable) {
  // The ids 12, 5 and 7 are inserted in that order; the tests read them back in the same order,
  // and id 5's polygon gives the box 16500000 to 16520000 by 6300000 to 6320000.
  pv::TSpatiaLiteDatabase db(file.toStdString(), pv::TSQLiteOpen::CreateIfMissing);
  db.RunSQL("select InitSpatialMetadata(1)");
  // Without the table the file is a valid SpatiaLite database that the loader must still reject.
  if (!withTable) return;
  db.RunSQL("create table gr_rayons (PKUID integer primary key, ID integer, NAME text)");
  db.RunSQL("select AddGeometryColumn('gr_rayons', 'geom', 28416, 'MULTIPOLYGON', 'XY')");
  const char* rows[] = {
      "insert into gr_rayons (ID, NAME, geom) values (12, 'Юг', MultiPolygonFromText("
      "'MULTIPOLYGON(((16500000 6200000, 16510000 6200000, 16510000 6210000, 16500000 6200000)))', 28416))",
      "insert into gr_rayons (ID, NAME, geom) values (5, 'Север', MultiPolygonFromText("
      "'MULTIPOLYGON(((16500000 6300000, 16520000 6300000, 16520000 6320000, 16500000 6300000)))', 28416))",
      "insert into gr_rayons (ID, NAME, geom) values (7, 'Восток', MultiPolygonFromText("
      "'MULTIPOLYGON(((16600000 6250000, 16610000 6250000, 16610000 6260000, 16600000 6250000)))', 28416))",
  };
  for (const char* row : rows) db.RunSQL(row);
}

class ApplicationLayers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    database = dir.filePath("lays.dat");
    MakeDistrictsDatabase(database, true);
    view = CreateMapByDC(reinterpret_cast<void*>(intptr_t{-1}));
    layers = std::make_unique<TApplicationLayers>(view);
  }
  void TearDown() override {
    // The layers object is destroyed first so that it removes its layers from the view; the count
    // check and MapFree depend on that order.
    layers.reset();
    EXPECT_EQ(GetAmountLays(view), 0) << "every layer of the program is deleted";
    MapFree(view);
  }
  pv::TDistrictsTarget Target(const char* epsg, int projKind) {
    return {database, epsg, projKind, 1000, 500000};
  }
  std::vector<bool> Visibility() {
    // Visibility is listed in the order GetAllObjects returns the objects, which the tests match
    // against the insertion order 12, 5, 7.
    std::vector<bool> visible;
    const int32_t index = layers->DistrictsLayer()->Index();
    std::vector<int32_t> ids(static_cast<size_t>(GetAmountAllObjects(view, index)));
    if (!ids.empty()) GetAllObjects(view, index, ids.data());
    for (int32_t id : ids) visible.push_back(IsVisibleObj(view, index, id));
    return visible;
  }
  TPointD FirstVertex(const pv::TMapLayer& layer) {
    const int32_t index = layer.Index();
    std::vector<int32_t> ids(static_cast<size_t>(GetAmountAllObjects(view, index)));
    if (ids.empty() || !GetAllObjects(view, index, ids.data())) return {0, 0};
    // The buffer has at least one point even if the object reports no vertices, so points[0] can
    // always be read.
    std::vector<TPointD> points(static_cast<size_t>(std::max(GetNumVertexObj(view, index, ids[0], 0), 1)));
    EXPECT_TRUE(GetVertexObj(view, index, ids[0], 0, points.data()));
    return points[0];
  }

  QTemporaryDir dir;
  QString database;
  PvMapView* view = nullptr;
  std::unique_ptr<TApplicationLayers> layers;
};

TEST_F(ApplicationLayers, DistrictsInTheirOwnSystemAreReadUnconvertedAndHidden) {
  // The target's EPSG code matches the data's, so the coordinates arrive exactly as stored and all
  // three districts start hidden.
  layers->LoadDistricts(Target("28416", pv::pkGaussKrueger));
  const std::vector<TDistrict> districts = layers->Districts();
  ASSERT_EQ(districts.size(), 3u);
  EXPECT_EQ(districts[0].caption, Cp("Юг"));
  EXPECT_EQ(districts[0].uiId, 12);
  EXPECT_EQ(districts[2].uiId, 7);
  const TPointD first = FirstVertex(*layers->DistrictsLayer());
  EXPECT_DOUBLE_EQ(first.x, 16500000);
  EXPECT_DOUBLE_EQ(first.y, 6200000);
  EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(layers->DistrictsLayer()->Name(), "rayons");
}

TEST_F(ApplicationLayers, DistrictsOfOtherMapsArriveInDegreesThenInTheMapsKind) {
  layers->LoadDistricts(Target("4326", pv::pkGeographic));
  const TPointD degrees = FirstVertex(*layers->DistrictsLayer());
  EXPECT_GT(degrees.x, 80);  // zone 16 lies around 93 degrees east
  EXPECT_LT(degrees.x, 100);
  EXPECT_GT(degrees.y, 50);
  EXPECT_LT(degrees.y, 60);

  // A second layers object on the same view must remove its own layers when it goes out of scope,
  // or the count check in TearDown fails.
  pv::TApplicationLayers mercator(view);
  mercator.LoadDistricts(Target("3857", pv::pkSphericalMercator));
  const TPointD converted = FirstVertex(*mercator.DistrictsLayer());
  EXPECT_GT(std::abs(converted.x - degrees.x), 1) << "the degrees were converted into the map's kind";
}

TEST_F(ApplicationLayers, ShowingADistrictShowsItAloneAndZeroHidesAll) {
  layers->LoadDistricts(Target("28416", pv::pkGaussKrueger));
  // Id 5 is the second row inserted, Север, so only the middle object becomes visible.
  layers->ShowDistrictObjects(5);
  EXPECT_EQ(Visibility(), (std::vector<bool>{false, true, false}));
  double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  ASSERT_TRUE(layers->DistrictBox(5, xmin, ymin, xmax, ymax));
  EXPECT_DOUBLE_EQ(xmin, 16500000);
  EXPECT_DOUBLE_EQ(ymax, 6320000);
  // An id that no district has gives false.
  EXPECT_FALSE(layers->DistrictBox(99, xmin, ymin, xmax, ymax));
  layers->ShowDistrictObjects(0);
  EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, false}));
}

TEST_F(ApplicationLayers, UnreadableDatabasesThrowAndLeaveNoFileBehind) {
  const QString missing = dir.filePath("absent/lays.dat");
  // The loader must not create the missing database, unlike MakeDistrictsDatabase, which opens
  // with CreateIfMissing.
  EXPECT_ANY_THROW(layers->LoadDistricts({missing, "28416", pv::pkGaussKrueger, 0, 0}));
  EXPECT_FALSE(QFileInfo::exists(missing));

  const QString withoutTable = dir.filePath("empty.dat");
  MakeDistrictsDatabase(withoutTable, false);
  EXPECT_ANY_THROW(layers->LoadDistricts({withoutTable, "28416", pv::pkGaussKrueger, 0, 0}));

  QFile garbage(dir.filePath("garbage.dat"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  // A file of 4096 'x' bytes is not an SQLite database, so loading it throws as well.
  EXPECT_ANY_THROW(layers->LoadDistricts({garbage.fileName(), "28416", pv::pkGaussKrueger, 0, 0}));
  // None of the failed loads leaves districts behind.
  EXPECT_TRUE(layers->Districts().empty());
}

TEST_F(ApplicationLayers, RoutePointsReplaceTheirNumberAndMarkersAddUp) {
  layers->CreateRouteLayer();
  layers->CreateMarkerLayer();
  pv::TMapLayer& route = *layers->RouteLayer();
  EXPECT_EQ(route.Name(), "Route");
  layers->AddRoutePoint(1, 10, 20);
  layers->AddRoutePoint(2, 30, 40);
  // Point number 1 is added again; it replaces the first point instead of adding a third, and the
  // replacement comes after point 2, so the fields read 2 first, then 1.
  layers->AddRoutePoint(1, 50, 60);
  const int32_t index = route.Index();
  ASSERT_EQ(GetAmountAllObjects(view, index), 2);
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<int32_t> ids(2);
  GetAllObjects(view, index, ids.data());
  for (int32_t id : ids) fields.emplace_back(route.GetFieldValue(0, id), route.GetFieldValue(1, id));
  // Field 0 holds the point's number and field 1 its Windows-1251 label.
  EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{{"2", Cp("до")}, {"1", Cp("от")}}));

  layers->PutMarker(1, 2);
  // Markers, unlike route points, accumulate: two calls give two objects.
  layers->PutMarker(3, 4);
  EXPECT_EQ(GetAmountAllObjects(view, layers->MarkerLayer()->Index()), 2);
  layers->ClearRoute();
  layers->ClearMarker();
  EXPECT_EQ(GetAmountAllObjects(view, index), 0);
  EXPECT_EQ(GetAmountAllObjects(view, layers->MarkerLayer()->Index()), 0);
}

// The main window with the districts database named in the settings.
class MainWindowDistricts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    previousHome = qgetenv("TAVRIX_HOME");
    // The settings file is looked up under TAVRIX_HOME, so pointing it at a temporary folder keeps
    // the user's real settings untouched; the termination request is cleared so that none left by
    // an earlier test reaches the window.
    qputenv("TAVRIX_HOME", QFile::encodeName(home.path()));
    pv::ClearTerminationRequest();
  }
  void TearDown() override { qputenv("TAVRIX_HOME", previousHome); }
  void NameDatabase(const QString& file) {
    const QString config = pv::UserConfigPath();
    QDir().mkpath(QFileInfo(config).path());
    QFile out(config);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The database path is written relative to the program folder, in an INI file with CRLF line
    // ends.
    out.write("[Map]\r\nLaysFileName=" + QDir(pv::ProgramDir).relativeFilePath(file).toUtf8() + "\r\n");
  }

  QTemporaryDir home;
  QByteArray previousHome;
};

TEST_F(MainWindowDistricts, WithoutTheDatabaseOneMessageAndTheStartUpGoesOn) {
  NameDatabase(home.filePath("nowhere/lays.dat"));
  pv_test::MessageLog messages;
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  EXPECT_TRUE(window.Started());
  ASSERT_EQ(messages.NewLines().size(), 1u);
  // The database is missing, so exactly one load error is logged and the menu stays empty.
  EXPECT_NE(messages.NewLines()[0].find("Ошибка при загрузке слоя районов."), std::string::npos);
  EXPECT_TRUE(window.DistrictsMenu()->actions().isEmpty());
  ASSERT_NE(window.AppLayers(), nullptr);
  EXPECT_NE(window.AppLayers()->RouteLayer(), nullptr) << "the route layer is made all the same";
  window.show();
  pv::test::RunUntil([&] { return window.isVisible(); });
  // Clicking the button with an empty menu must not crash.
  window.DistrictsButton()->click();  // nothing to show: no crash
}

TEST_F(MainWindowDistricts, TheMenuShowsTheChosenDistrictOnTheButton) {
  const QString database = home.filePath("lays.dat");
  MakeDistrictsDatabase(database, true);
  NameDatabase(database);
  pv_test::MessageLog messages;
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  EXPECT_TRUE(messages.NewLines().empty());
  QStringList captions;
  for (QAction* item : window.DistrictsMenu()->actions()) captions << (item->isSeparator() ? "-" : item->text());
  // Восток sorts before Север and Юг by Windows-1251 bytes, so Восток and Север fill the first
  // column and Юг the second.
  EXPECT_EQ(captions, (QStringList{"Восток", "Север", "-", "Юг", "-"}));
  window.show();
  pv::test::RunUntil([&] { return window.isVisible(); });
  // Action 1 is Север, id 5; choosing it puts its caption on the button and leaves one object with
  // that id on the districts layer.
  window.DistrictsMenu()->actions()[1]->trigger();
  EXPECT_EQ(window.DistrictsButton()->text(), QStringLiteral("Север"));
  pv::TMapLayer* districts = window.AppLayers()->DistrictsLayer();
  EXPECT_EQ(GetCountObjsByUI(districts->View(), districts->Index(), 5), 1);
}

TEST_F(MainWindowDistricts, SearchResultsMoveTheViewAndLeaveAMarker) {
  NameDatabase(home.filePath("nowhere/lays.dat"));
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  ASSERT_TRUE(window.Started());
  window.resize(900, 600);
  window.show();
  pv::test::RunUntil([&] { return window.isVisible(); });
  pv::TMap& map = *window.MainMap();
  pv::TApplicationLayers& layers = *window.AppLayers();
  // The built-in maps keep the service's box as it is.
  const pv::TSearchBox box{100, 100, 140, 120};
  // Level 3 is set first so that the Centre view can be seen to keep it.
  map.SetView(3, false, 0, 0);
  pv::ShowSearchResult(map, layers, box, pv::TSearchResultView::Centre);
  EXPECT_EQ(map.Level(), 3);
  // FitRect gives the level that fits the box; the Around view is expected two levels above that,
  // but never below 0.
  map.FitRect(-1, box.xmin, box.ymin, box.xmax, box.ymax);
  const int boxLevel = map.Level();
  pv::ShowSearchResult(map, layers, box, pv::TSearchResultView::Around);
  EXPECT_EQ(map.Level(), std::max(boxLevel - 2, 0));
  const int32_t markers = layers.MarkerLayer()->Index();
  // Each call to ShowSearchResult puts a marker, so there are two of them.
  ASSERT_EQ(GetAmountAllObjects(map.View(), markers), 2);
  int32_t ids[2] = {};
  GetAllObjects(map.View(), markers, ids);
  TPointD point{};
  // The second marker sits at the box centre: x is (100 + 140) / 2 = 120 and y is (100 + 120) / 2
  // = 110.
  ASSERT_TRUE(GetVertexObj(map.View(), markers, ids[1], 0, &point));
  EXPECT_DOUBLE_EQ(point.x, 120);
  EXPECT_DOUBLE_EQ(point.y, 110);
}

// The sample districts of the build under a saved base map of 10 levels: the
// names' upper scale limit is the map's last level, not a load error.
TEST_F(MainWindowDistricts, AMapOfFewerLevelsThanTheLabelLimitsStillGetsItsDistricts) {
  QTemporaryDir program;
  const QString previousProgramDir = pv::ProgramDir;
  // ProgramDir points at a temporary folder that holds the build's sample database and a saved map
  // with 10 levels, selected through MapID in the settings.
  pv::ProgramDir = program.path() + '/';
  ASSERT_TRUE(QDir(program.path()).mkpath("data"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(PV_BIN_DIR "/data/lays.dat"), program.filePath("data/lays.dat")));
  ASSERT_TRUE(pv_test::WriteMapFolder(
      program.filePath("Maps/Ten"),
      "[PARAMS]\r\nGUID={A0000000-0000-4000-8000-00000000000A}\r\nname=Ten\r\n"
      "DefURLBase=http://127.0.0.1:9/ten/\r\nEPSG=3857\r\nLevelsCount=10\r\nOutput=1\r\n",
      "begin\r\n  ResultURL := GetURLBase + IntToStr(GetZ);\r\nend.\r\n"));
  const QString config = pv::UserConfigPath();
  QDir().mkpath(QFileInfo(config).path());
  QFile out(config);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("[Map]\r\nMapID={A0000000-0000-4000-8000-00000000000A}\r\n");
  out.close();

  pv_test::MessageLog messages;
  {
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate({});
    ASSERT_EQ(window.MainMap()->Resolutions().size(), 10u) << "the saved map is current";
    EXPECT_TRUE(messages.NewLines().empty());
    ASSERT_NE(window.AppLayers(), nullptr);
    // The sample database's 30 districts load although the map has only 10 levels.
    EXPECT_EQ(window.AppLayers()->Districts().size(), 30u);
    // Ten districts per column, and the two column breaks.
    EXPECT_EQ(window.DistrictsMenu()->actions().size(), 32);
  }
  pv::ProgramDir = previousProgramDir;
}

}  // namespace
