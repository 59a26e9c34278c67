// The program's own layers: the districts read from a SpatiaLite database
// with their menu, the route and the marker points, and the main window's
// start-up with and without the districts database.
#include "app/map_window/application_layers.h"

#include "app/main_window/main_window.h"
#include "app/map_window/map_window.h"
#include "app/startup/program_termination.h"
#include "app/startup/user_config.h"
#include "platform/cp1251.h"
#include "webmap/settings/globals.h"
#include "webmap/layer/map_layer.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/spatialite/spatialite_database.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "support/event_loop.h"
#include "support/map_folder.h"
#include "support/message_log.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWidgetAction>

#include <string>
#include <vector>

namespace {

using pv::TApplicationLayers;
using pv::TDistrict;

// District captions are kept as Windows-1251 bytes, so literals are converted before they are
// compared or built into districts.
std::string Cp(const char* utf8) { return platform::ToCp1251(QString::fromUtf8(utf8)); }

// The captions of the menu layout, "-" for a column break.
std::vector<std::string> LayoutCaptions(const std::vector<TDistrict>& districts) {
  // A negative district index in a layout entry is a column break, shown as "-".
  std::vector<std::string> captions;
  for (const pv::TDistrictsMenuEntry& entry : pv::DistrictsMenuLayout(districts))
    captions.push_back(entry.district < 0 ? "-" : districts[static_cast<size_t>(entry.district)].caption);
  return captions;
}

// The names of the districts menu column by column, as its grid lays them out.
struct MenuColumns {
  // One list of captions per grid column, top to bottom.
  std::vector<QStringList> captions;
  // The user id carried by each name's action, in the same shape as captions.
  std::vector<QList<int>> ids;
  // All buttons flattened in column order, so an index picks a name to click.
  std::vector<QToolButton*> names;  // every name's button, column by column
};

// Expects the menu's first action to be a widget action whose widget lays the names out in a grid;
// any other shape yields an empty result.
MenuColumns ReadMenuColumns(const QMenu& menu) {
  MenuColumns read;
  if (menu.actions().isEmpty()) return read;
  auto* names = qobject_cast<QWidgetAction*>(menu.actions().constFirst());
  auto* grid = names ? qobject_cast<QGridLayout*>(names->defaultWidget()->layout()) : nullptr;
  if (!grid) return read;
  // The map is ordered by column and then row, so iteration walks column by column, top to bottom.
  std::map<std::pair<int, int>, QToolButton*> byPlace;  // (column, row)
  for (int i = 0; i < grid->count(); ++i) {
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(i, &row, &column, &rows, &columns);
    // Grid items that are not buttons are skipped.
    if (auto* name = qobject_cast<QToolButton*>(grid->itemAt(i)->widget())) byPlace[{column, row}] = name;
  }
  int lastColumn = -1;
  for (const auto& [place, name] : byPlace) {
    // A change of column index starts a new column in both lists.
    if (place.first != lastColumn) {
      read.captions.emplace_back();
      read.ids.emplace_back();
      lastColumn = place.first;
    }
    read.captions.back() << name->text();
    // The button's default action holds the district's user id as its data.
    read.ids.back() << name->defaultAction()->data().toInt();
    read.names.push_back(name);
  }
  return read;
}

TEST(DistrictsMenu, ThirtyDistrictsMakeThreeColumns) {
  std::vector<TDistrict> districts;
  // Added from 30 down to 1 and zero-padded, so byte order equals number order and the layout must
  // sort them.
  for (int i = 30; i >= 1; --i) districts.push_back({"d" + std::string(i < 10 ? "0" : "") + std::to_string(i), i});
  const std::vector<std::string> captions = LayoutCaptions(districts);
  // 30 names plus two breaks, at 11 and 23: columns of 11, 11 and 8.
  ASSERT_EQ(captions.size(), 32u);
  EXPECT_EQ(captions[11], "-");
  EXPECT_EQ(captions[23], "-");
  EXPECT_EQ(captions[0], "d01");
  EXPECT_EQ(captions[10], "d11");
  EXPECT_EQ(captions[12], "d12");
  EXPECT_EQ(captions[31], "d30");
}

// In Windows-1251 Latin letters lie below 0x80, Ё is 0xA8, capitals run 0xC0 to 0xDF and small
// letters 0xE0 to 0xFF; the two "Юг" keep ids 2 then 5.
TEST(DistrictsMenu, CaptionsSortByWindows1251BytesAndEqualOnesKeepTheirOrder) {
  // "яр" (small) after "Юг" (capital) and after the Latin letters; equal names in arrival order.
  const std::vector<TDistrict> districts{
      {Cp("яр"), 1}, {Cp("Юг"), 2}, {Cp("Ёлкино"), 3}, {"Zeta", 4}, {Cp("Юг"), 5}, {Cp("Ясное"), 6}};
  const std::vector<pv::TDistrictsMenuEntry> layout = pv::DistrictsMenuLayout(districts);
  std::vector<int> order;
  // Breaks are recorded as -1 next to the user ids.
  for (const auto& entry : layout) order.push_back(entry.district < 0 ? -1 : districts[entry.district].uiId);
  // Ё is 0xA8 in Windows-1251, before the other capitals.
  EXPECT_EQ(order, (std::vector<int>{4, 3, 2, -1, 5, 6, 1, -1}));
}

TEST(DistrictsMenu, ShortListsGetTheirBreaksAtTheEnd) {
  struct Case {
    size_t count;
    std::vector<std::string> expected;
  };
  // No districts give no breaks; one or two names still get two breaks, leaving the unused columns
  // empty.
  for (const Case& c : {Case{0, {}}, Case{1, {"a", "-", "-"}}, Case{2, {"a", "-", "b", "-"}}}) {
    std::vector<TDistrict> districts;
    // Every district has user id 1; only the captions matter here.
    for (size_t i = 0; i < c.count; ++i) districts.push_back({std::string(1, static_cast<char>('a' + i)), 1});
    EXPECT_EQ(LayoutCaptions(districts), c.expected) << c.count << " districts";
  }
}

TEST(DistrictsMenu, NamesStandInColumnsAndCarryTheUserIds) {
  QMenu menu;
  QList<int> chosen;
  // Collects the user id of any action the menu reports as triggered.
  QObject::connect(&menu, &QMenu::triggered, [&](QAction* item) { chosen << item->data().toInt(); });
  pv::BuildDistrictsMenu(menu, {{Cp("Юг"), 7}, {Cp("Север"), 3}, {Cp("Запад"), 9}});
  const MenuColumns columns = ReadMenuColumns(menu);
  // Sorted as Запад, Север, Юг: two names in the first column, one in the second.
  EXPECT_EQ(columns.captions, (std::vector<QStringList>{{"Запад", "Север"}, {"Юг"}}));
  EXPECT_EQ(columns.ids, (std::vector<QList<int>>{{9, 3}, {7}}));
  ASSERT_EQ(columns.names.size(), 3u);
  // The third button is Юг, id 7; clicking it must go out through the menu's triggered signal.
  columns.names[2]->click();
  EXPECT_EQ(chosen, (QList<int>{7})) << "a name is chosen as an item of the menu";

  QMenu none;
  // An empty list adds no action at all, not even an empty grid.
  pv::BuildDistrictsMenu(none, {});
  EXPECT_TRUE(none.actions().isEmpty());
}

// Three districts in the regional Gauss-Krueger system; one table-less database.
void MakeDistrictsDatabase(const QString& file, bool withTable) {
  // The file is created if missing.
  pv::TSpatiaLiteDatabase db(file.toStdString(), pv::TSQLiteOpen::CreateIfMissing);
  // Creates SpatiaLite's metadata tables; the table-less variant stops here, a valid database
  // without gr_rayons.
  db.RunSQL("select InitSpatialMetadata(1)");
  if (!withTable) return;
  db.RunSQL("create table gr_rayons (PKUID integer primary key, ID integer, NAME text)");
  // The geometry column uses SRID 28416, the code Target passes as the districts' own system.
  db.RunSQL("select AddGeometryColumn('gr_rayons', 'geom', 28416, 'MULTIPOLYGON', 'XY')");
  // Inserted as ids 12, 5, 7; tests rely on this order for districts[0], districts[2], Visibility
  // and the first vertex 16500000, 6200000.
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
    // The layers are bound to this view and add their map layers to it.
    layers = std::make_unique<TApplicationLayers>(view);
  }
  void TearDown() override {
    // Layers are freed before the view, and the count confirms their destructor removed every
    // layer it added.
    layers.reset();
    EXPECT_EQ(GetAmountLays(view), 0) << "every layer of the program is deleted";
    MapFree(view);
  }
  // Only the EPSG code and projection kind vary between tests; the file is always the fixture's
  // database.
  pv::TDistrictsTarget Target(const char* epsg, int projKind) {
    return {database, epsg, projKind, 1000, 500000};
  }
  // Flags follow GetAllObjects order, which matches insertion here, so {false, true, false} means
  // only id 5 is shown.
  std::vector<bool> Visibility() {
    std::vector<bool> visible;
    const int32_t index = layers->DistrictsLayer()->Index();
    std::vector<int32_t> ids(static_cast<size_t>(GetAmountAllObjects(view, index)));
    if (!ids.empty()) GetAllObjects(view, index, ids.data());
    for (int32_t id : ids) visible.push_back(IsVisibleObj(view, index, id));
    return visible;
  }
  // Returns (0, 0) when the layer is empty or listing fails; at least one point is allocated so
  // data() is usable even when the vertex count is 0.
  TPointD FirstVertex(const pv::TMapLayer& layer) {
    const int32_t index = layer.Index();
    std::vector<int32_t> ids(static_cast<size_t>(GetAmountAllObjects(view, index)));
    if (ids.empty() || !GetAllObjects(view, index, ids.data())) return {0, 0};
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
  // The layer is named "rayons", not after the table gr_rayons.
  EXPECT_EQ(layers->DistrictsLayer()->Name(), "rayons");
}

// Asked for EPSG 4326, the districts arrive as geographic degrees.
TEST_F(ApplicationLayers, DistrictsOfOtherMapsArriveInDegreesThenInTheMapsKind) {
  layers->LoadDistricts(Target("4326", pv::pkGeographic));
  const TPointD degrees = FirstVertex(*layers->DistrictsLayer());
  EXPECT_GT(degrees.x, 80);  // zone 16 lies around 93 degrees east
  EXPECT_LT(degrees.x, 100);
  EXPECT_GT(degrees.y, 50);
  EXPECT_LT(degrees.y, 60);

  // A second layers object on the same view, freed at the end of the test before TearDown counts
  // the layers.
  pv::TApplicationLayers mercator(view);
  mercator.LoadDistricts(Target("3857", pv::pkSphericalMercator));
  const TPointD converted = FirstVertex(*mercator.DistrictsLayer());
  // A gap of over 1 from the degree value shows the points were turned into the Mercator kind.
  EXPECT_GT(std::abs(converted.x - degrees.x), 1) << "the degrees were converted into the map's kind";
}

// User id 5 is the second row; showing it hides the others, and 0 hides every district.
TEST_F(ApplicationLayers, ShowingADistrictShowsItAloneAndZeroHidesAll) {
  layers->LoadDistricts(Target("28416", pv::pkGaussKrueger));
  layers->ShowDistrictObjects(5);
  EXPECT_EQ(Visibility(), (std::vector<bool>{false, true, false}));
  layers->ShowDistrictObjects(0);
  EXPECT_EQ(Visibility(), (std::vector<bool>{false, false, false}));
}

TEST_F(ApplicationLayers, UnreadableDatabasesThrowAndLeaveNoFileBehind) {
  const QString missing = dir.filePath("absent/lays.dat");
  EXPECT_ANY_THROW(layers->LoadDistricts({missing, "28416", pv::pkGaussKrueger, 0, 0}));
  // Loading must not create the missing file as a side effect.
  EXPECT_FALSE(QFileInfo::exists(missing));

  const QString withoutTable = dir.filePath("empty.dat");
  MakeDistrictsDatabase(withoutTable, false);
  EXPECT_ANY_THROW(layers->LoadDistricts({withoutTable, "28416", pv::pkGaussKrueger, 0, 0}));

  QFile garbage(dir.filePath("garbage.dat"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  // 4096 'x' bytes are not a SQLite file, so opening or reading must throw.
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  EXPECT_ANY_THROW(layers->LoadDistricts({garbage.fileName(), "28416", pv::pkGaussKrueger, 0, 0}));
  // After three failed loads no district is kept.
  EXPECT_TRUE(layers->Districts().empty());
}

TEST_F(ApplicationLayers, RoutePointsReplaceTheirNumberAndMarkersAddUp) {
  layers->CreateRouteLayer();
  layers->CreateMarkerLayer();
  pv::TMapLayer& route = *layers->RouteLayer();
  EXPECT_EQ(route.Name(), "Route");
  layers->AddRoutePoint(1, 10, 20);
  layers->AddRoutePoint(2, 30, 40);
  // Number 1 again replaces the first point, so two objects remain, listed as point 2 and then the
  // new point 1, each with its number in field 0 and its label in field 1.
  layers->AddRoutePoint(1, 50, 60);
  const int32_t index = route.Index();
  ASSERT_EQ(GetAmountAllObjects(view, index), 2);
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<int32_t> ids(2);
  GetAllObjects(view, index, ids.data());
  for (int32_t id : ids) fields.emplace_back(route.GetFieldValue(0, id), route.GetFieldValue(1, id));
  EXPECT_EQ(fields, (std::vector<std::pair<std::string, std::string>>{{"2", Cp("до")}, {"1", Cp("от")}}));

  // Markers are not replaced: each call adds one more.
  layers->PutMarker(1, 2);
  layers->PutMarker(3, 4);
  EXPECT_EQ(GetAmountAllObjects(view, layers->MarkerLayer()->Index()), 2);
  // Clearing empties the layers but keeps them, so their indices still work.
  layers->ClearRoute();
  layers->ClearMarker();
  EXPECT_EQ(GetAmountAllObjects(view, index), 0);
  EXPECT_EQ(GetAmountAllObjects(view, layers->MarkerLayer()->Index()), 0);
}

// Where the map window shows a district: how far the view's centre lies from
// the district's box centre, in map units, one pixel, and the view's scale.
struct DistrictView {
  // offCentre and pixel are in map units; scale is the view's Scale option.
  double offCentre, pixel, scale;
};

// Compares the centre of the object's box with the centre of the shown rectangle; a pixel is 1 /
// Scale map units, so a Scale of 0.5 gives a 2-unit pixel.
DistrictView ShownDistrict(pv::TMap& map, int32_t index, int32_t uiId) {
  PvMapView* view = map.View();
  double box[4] = {}, shown[4] = {};
  // The user id is mapped to the layer's object id before its box is read.
  EXPECT_TRUE(GetRectObj(view, index, GetIdObjByUI(view, index, uiId), &box[0], &box[1], &box[2], &box[3]));
  GetMapRect(view, &shown[0], &shown[1], &shown[2], &shown[3]);
  TMapViewParam options;
  GetMapViewParam(view, &options);
  const double dx = (box[0] + box[2]) / 2 - (shown[0] + shown[2]) / 2;
  const double dy = (box[1] + box[3]) / 2 - (shown[1] + shown[3]) / 2;
  return {std::hypot(dx, dy), 1.0 / options.Scale, options.Scale};
}

// The main window with the districts database named in the settings.
class MainWindowDistricts : public ::testing::Test {
 protected:
  // Same home redirection as the main window fixture, with the termination request cleared.
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    previousHome = qgetenv("TAVRIX_HOME");
    qputenv("TAVRIX_HOME", QFile::encodeName(home.path()));
    pv::ClearTerminationRequest();
  }
  void TearDown() override { qputenv("TAVRIX_HOME", previousHome); }
  // Overwrites the user config so it names only the districts file, given relative to ProgramDir.
  void NameDatabase(const QString& file) {
    const QString config = pv::UserConfigPath();
    QDir().mkpath(QFileInfo(config).path());
    QFile out(config);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The home is outside the program folder, so the relative path may climb with "../".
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
  // A missing database yields exactly one logged line, and FormCreate still finishes.
  ASSERT_EQ(messages.NewLines().size(), 1u);
  EXPECT_NE(messages.NewLines()[0].find("Ошибка при загрузке слоя районов."), std::string::npos);
  EXPECT_TRUE(window.DistrictsMenu()->actions().isEmpty());
  ASSERT_NE(window.AppLayers(), nullptr);
  EXPECT_NE(window.AppLayers()->RouteLayer(), nullptr) << "the route layer is made all the same";
  window.show();
  pv::test::RunUntil([&] { return window.isVisible(); });
  // The button with an empty menu must do nothing.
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
  QMenu& menu = *window.DistrictsMenu();
  // The names are built lazily, on the menu's first aboutToShow.
  EXPECT_TRUE(menu.actions().isEmpty()) << "the names are made when the menu first shows";
  emit menu.aboutToShow();
  emit menu.aboutToShow();
  // Two aboutToShow signals still leave one action: the widget action holding the grid.
  ASSERT_EQ(menu.actions().size(), 1) << "made once";
  const MenuColumns columns = ReadMenuColumns(menu);
  // Восток, Север and Юг sorted into a first column of two and a second of one.
  EXPECT_EQ(columns.captions, (std::vector<QStringList>{{"Восток", "Север"}, {"Юг"}}));
  window.show();
  pv::test::RunUntil([&] { return window.isVisible(); });
  ASSERT_EQ(columns.names.size(), 3u);
  // The second button is Север, user id 5.
  columns.names[1]->click();
  EXPECT_EQ(window.DistrictsButton()->text(), QStringLiteral("Север"));
  pv::TMapLayer* districts = window.AppLayers()->DistrictsLayer();
  PvMapView* view = districts->View();
  const int32_t index = districts->Index();
  EXPECT_EQ(GetCountObjsByUI(view, index, 5), 1);
  // The district alone is visible, centred at a level's scale, and not left selected.
  std::vector<int32_t> ids(static_cast<size_t>(GetAmountAllObjects(view, index)));
  ASSERT_TRUE(GetAllObjects(view, index, ids.data()));
  std::vector<int32_t> visible;
  for (const int32_t id : ids)
    if (IsVisibleObj(view, index, id)) visible.push_back(GetUIObjById(view, index, id));
  EXPECT_EQ(visible, std::vector<int32_t>{5});
  const DistrictView shown = ShownDistrict(*window.MainMap(), index, 5);
  // The district's centre lies within one pixel of the view's centre.
  EXPECT_NEAR(shown.offCentre, 0, shown.pixel);
  // The scale is exactly the resolution of the current level, not a value in between.
  EXPECT_EQ(shown.scale, window.MainMap()->Resolution(window.MainMap()->Level()));
  EXPECT_EQ(GetSizeSelectObjects(view, index), 0);
}

TEST_F(MainWindowDistricts, ShowingAnObjectKeepsItsSelectionWhenAskedAndIgnoresUnknownUserIds) {
  const QString database = home.filePath("lays.dat");
  MakeDistrictsDatabase(database, true);
  NameDatabase(database);
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  window.show();
  pv::test::RunUntil([&] { return window.isVisible(); });
  pv::TMap& map = *window.MainMap();
  const int32_t index = window.AppLayers()->DistrictsLayer()->Index();
  // The final true keeps the object selected after it is shown.
  map.ShowObjectByUI(index, 12, -1, true);
  const int32_t id = GetIdObjByUI(map.View(), index, 12);
  EXPECT_EQ(IsSelectObj(map.View(), index, id), 1);
  EXPECT_NEAR(ShownDistrict(map, index, 12).offCentre, 0, ShownDistrict(map, index, 12).pixel);

  double before[4], after[4];
  GetMapRect(map.View(), &before[0], &before[1], &before[2], &before[3]);
  // User id 99 does not exist: the view stays as it was and the earlier selection is kept.
  map.ShowObjectByUI(index, 99, 0, false);
  GetMapRect(map.View(), &after[0], &after[1], &after[2], &after[3]);
  EXPECT_TRUE(std::equal(before, before + 4, after));
  EXPECT_EQ(IsSelectObj(map.View(), index, id), 1);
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
  // Level 3 first, so Centre can be seen to move the view without changing the level.
  map.SetView(3, false, 0, 0);
  pv::ShowSearchResult(map, layers, box, pv::TSearchResultView::Centre);
  EXPECT_EQ(map.Level(), 3);
  // FitRect gives the level that fits the box; Around must go two levels out from it, never below
  // 0.
  map.FitRect(-1, box.xmin, box.ymin, box.xmax, box.ymax);
  const int boxLevel = map.Level();
  pv::ShowSearchResult(map, layers, box, pv::TSearchResultView::Around);
  EXPECT_EQ(map.Level(), std::max(boxLevel - 2, 0));
  const int32_t markers = layers.MarkerLayer()->Index();
  ASSERT_EQ(GetAmountAllObjects(map.View(), markers), 2);
  int32_t ids[2] = {};
  GetAllObjects(map.View(), markers, ids);
  TPointD point{};
  ASSERT_TRUE(GetVertexObj(map.View(), markers, ids[1], 0, &point));
  // The second marker is the box's centre: (100 + 140) / 2 = 120 and (100 + 120) / 2 = 110.
  EXPECT_DOUBLE_EQ(point.x, 120);
  EXPECT_DOUBLE_EQ(point.y, 110);
}

// The sample districts of the build under a saved base map of 10 levels: the
// names' upper scale limit is the map's last level, not a load error.
TEST_F(MainWindowDistricts, AMapOfFewerLevelsThanTheLabelLimitsStillGetsItsDistricts) {
  QTemporaryDir program;
  const QString previousProgramDir = pv::ProgramDir;
  // The program folder is swapped for a temporary one and restored at the end.
  pv::ProgramDir = program.path() + '/';
  ASSERT_TRUE(QDir(program.path()).mkpath("data"));
  // The build's sample districts database is copied in.
  ASSERT_TRUE(QFile::copy(QStringLiteral(PV_BIN_DIR "/data/lays.dat"), program.filePath("data/lays.dat")));
  // A map of 10 levels, fewer than the districts' label limits expect.
  ASSERT_TRUE(pv_test::WriteMapFolder(
      program.filePath("Maps/Ten"),
      "[PARAMS]\r\nGUID={A0000000-0000-4000-8000-00000000000A}\r\nname=Ten\r\n"
      "DefURLBase=http://127.0.0.1:9/ten/\r\nEPSG=3857\r\nLevelsCount=10\r\nOutput=1\r\n",
      "begin\r\n  ResultURL := GetURLBase + IntToStr(GetZ);\r\nend.\r\n"));
  const QString config = pv::UserConfigPath();
  QDir().mkpath(QFileInfo(config).path());
  QFile out(config);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  // The config selects that map by its GUID, so it becomes current.
  out.write("[Map]\r\nMapID={A0000000-0000-4000-8000-00000000000A}\r\n");
  out.close();

  pv_test::MessageLog messages;
  {
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate({});
    ASSERT_EQ(window.MainMap()->Resolutions().size(), 10u) << "the saved map is current";
    EXPECT_TRUE(messages.NewLines().empty());
    ASSERT_NE(window.AppLayers(), nullptr);
    // All 30 sample districts load, with no message logged.
    EXPECT_EQ(window.AppLayers()->Districts().size(), 30u);
    // Eleven, eleven and eight names side by side.
    std::vector<qsizetype> heights;
    // Emitting aboutToShow builds the names so their columns can be read.
    emit window.DistrictsMenu()->aboutToShow();
    for (const QStringList& column : ReadMenuColumns(*window.DistrictsMenu()).captions) heights.push_back(column.size());
    // Matches the 11, 11, 8 split of thirty districts.
    EXPECT_EQ(heights, (std::vector<qsizetype>{11, 11, 8}));
  }
  pv::ProgramDir = previousProgramDir;
}

}  // namespace
