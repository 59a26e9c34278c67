// The street and route search windows against a search service on
// 127.0.0.1, over a map window with the program's route and marker layers,
// and their two items under "Сервис" in a started main window.
#include "app/search/find_route_window.h"
#include "app/search/find_street_window.h"

#include "../map_window_test_support.h"

#include "app/map_window/application_layers.h"
#include "app/main_window/main_window.h"
#include "app/map_window/map_window_modes.h"
#include "app/startup/user_config.h"
#include "platform/number_format.h"
#include "webmap/layer/map_layer.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/web/search_web_tool.h"

#include <gtest/gtest.h>

#include "support/event_loop.h"
#include "support/fresh_program.h"
#include "support/message_log.h"
#include "support/search_service.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <QScreen>

#include <cstdlib>
#include <functional>
#include <fstream>
#include <memory>
#include <string>

namespace {

using pv::test::AddressAnswer;
using pv::test::AddressEntry;
using pv::test::RouteAnswer;
using pv::test::RunUntil;

// The exact line the message log should record when a search is started while another runs; the
// doubled backslashes make "\r\n" literal backslash sequences in this text, not line breaks.
const char kAnotherSearch[] = "Tavrix | Выполняется другой поиск.\\r\\nПовторите попытку позже.";

// Sends only a key press, with no release, straight to the widget, so its handler has run by the
// time the call returns.
void PressKey(QWidget* target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
}

// A left click at a widget-local point: a press that holds the left button, then a release that
// holds none. The global position comes from the widget's own mapping.
void ClickAt(QWidget* target, QPoint at) {
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &event);
  }
}

// Lets a window that closed itself go.
bool Freed(const QPointer<QWidget>& window) {
  // Deferred deletes are flushed on each poll, because a window that deleted itself later is only
  // destroyed when those events are processed; the QPointer turns null at that moment.
  return RunUntil([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
  });
}

// Counts every object on the layer through the layer's view and index.
int32_t ObjectCount(const pv::TMapLayer* layer) { return GetAmountAllObjects(layer->View(), layer->Index()); }

// Each test gets a new local search service, a search tool bound to it, one map and its route and
// marker layers. Windows are made only when a test opens them and are tracked by QPointer, so
// TearDown deletes just the ones still alive.
class SearchWindowsTest : public ::testing::Test, public map_window_test::MapWindowFixture {
 protected:
  void SetUp() override {
    // Keeps requests to the local service from going through any proxy set in the environment.
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    // The world square of the spherical Mercator in tile space.
    entry_.SetProjKind(pv::pkSphericalMercator);
    entry_.Xmax = 1;
    entry_.Ymax = 1;
    entry_.StartResolution = 1.0 / 256;
    map_ = AddMap();
    map_->SetView(2, false, 0.75, 0.7);
    // The layers are built on the map's view, so the map must exist first; both layers exist
    // before any window that draws on them opens.
    layers_ = std::make_unique<pv::TApplicationLayers>(map_->View());
    layers_->CreateRouteLayer();
    layers_->CreateMarkerLayer();
  }
  void TearDown() override {
    // Deleting a null QPointer's pointer does nothing, so a window that already freed itself is
    // skipped. The windows go before the tool and layers that were passed to their constructors.
    delete street_.data();
    delete route_.data();
    tool_.reset();
    layers_.reset();
  }

  pv::TfrFindStreet* OpenStreet() {
    street_ = new pv::TfrFindStreet(*tool_, map_, layers_.get(), nullptr);
    street_->show();
    return street_;
  }
  pv::TfrFindRouteTC* OpenRoute() {
    route_ = new pv::TfrFindRouteTC(*tool_, manager_, map_, layers_.get(), nullptr);
    route_->show();
    return route_;
  }
  // The map point of a pixel of the map window, in degrees.
  std::pair<double, double> DegreesAt(QPoint at) {
    // Converts a window pixel to the view's map coordinates, then from spherical Mercator to
    // geographic, so the first value is longitude and the second latitude.
    double x = 0, y = 0;
    WindowToMapXY(map_->View(), &x, &y, at.x(), at.y());
    pv::ConvertCoords(pv::pkSphericalMercator, pv::pkGeographic, x, y);
    return {x, y};
  }

  pv::test::SearchService service_;
  // Points the tool at the local service with SRID "3857"; the request checked in the start-point
  // test ends in srid=3857 because of this value.
  std::unique_ptr<pv::TSearchWebTool> tool_ =
      std::make_unique<pv::TSearchWebTool>(pv::TSearchService{service_.Base(), "3857", ""}, 0);
  pv::TMap* map_ = nullptr;
  std::unique_ptr<pv::TApplicationLayers> layers_;
  QPointer<pv::TfrFindStreet> street_;
  QPointer<pv::TfrFindRouteTC> route_;
};

TEST_F(SearchWindowsTest, TheStreetWindowSearchesOnlyWithTextAndListsWhatWasFound) {
  pv::TfrFindStreet* window = OpenStreet();
  EXPECT_EQ(window->windowTitle(), " Сервис поиска");
  // With empty text the button is off, and Return does nothing either: the tool does not start and
  // the busy label stays hidden.
  EXPECT_FALSE(window->bbSearch->isEnabled());
  PressKey(window->eFindStreet, Qt::Key_Return);
  EXPECT_FALSE(tool_->Running());
  EXPECT_FALSE(window->lBusy->isVisible());

  service_.Answer(AddressAnswer(AddressEntry("ул. Ленина, 1", "(0.25 0.5,0.75 0.625)") +
                                AddressEntry("ул. Ленина, 10", "(0.5 0.5,0.5 0.5)")));
  // The service holds its answer back until Release, so the window can be checked mid-search.
  service_.Stall();
  window->eFindStreet->setText("Ленина 1");
  EXPECT_TRUE(window->bbSearch->isEnabled());
  PressKey(window->eFindStreet, Qt::Key_Return);
  // Waiting for the request to arrive makes sure the search has really started before the busy
  // state is checked.
  ASSERT_TRUE(service_.WaitForRequests(1));
  EXPECT_TRUE(window->lBusy->isVisible());
  EXPECT_EQ(window->stTitle->text(), "Ленина 1");
  EXPECT_FALSE(window->lbSR->isEnabled());
  // No closing while the search runs.
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());

  service_.Release();
  // The answer arrives asynchronously, so the test polls until both entries are listed.
  ASSERT_TRUE(RunUntil([&] { return window->lbSR->count() == 2; }));
  EXPECT_FALSE(window->lBusy->isVisible());
  EXPECT_TRUE(window->lbSR->isEnabled());
  EXPECT_EQ(window->lbSR->item(0)->text(), "ул. Ленина, 1");

  // The chosen address is marked on the map, in place of the last mark.
  window->lbSR->setCurrentRow(0);
  window->bShowOnMap->click();
  window->lbSR->setCurrentRow(1);
  window->bShowOnMap->click();
  EXPECT_EQ(ObjectCount(layers_->MarkerLayer()), 1);

  // A change of the text drops the results; Esc closes.
  window->eFindStreet->setText("Мира");
  EXPECT_EQ(window->lbSR->count(), 0);
  EXPECT_FALSE(window->lbSR->isEnabled());
  PressKey(window, Qt::Key_Escape);
  // Esc makes the window delete itself later, which Freed waits for.
  EXPECT_TRUE(Freed(QPointer<QWidget>(window)));
}

TEST_F(SearchWindowsTest, AFailedSearchSaysWhyInTheWindow) {
  pv::TfrFindStreet* window = OpenStreet();
  // The service's refusal text appears after a fixed prefix in the title, and the empty result
  // list stays disabled.
  service_.Answer(R"(<response><status code="0">Неверный запрос</status></response>)");
  window->eFindStreet->setText("x");
  window->bbSearch->click();
  ASSERT_TRUE(RunUntil([&] { return !window->lBusy->isVisible(); }));
  EXPECT_EQ(window->stTitle->text(), "Сервис поиска отказал: Неверный запрос");
  EXPECT_FALSE(window->lbSR->isEnabled());
}

TEST_F(SearchWindowsTest, ASearchWhileAnotherRunsIsRefusedWithAMessage) {
  // Collects the program's messages, so the refusal shown to the user can be checked.
  pv_test::MessageLog log;
  service_.Stall();
  pv::TfrFindRouteTC* route = OpenRoute();
  route->efrom->setText("92.88,56.03");
  route->eto->setText("92.9,56.05");
  ASSERT_TRUE(route->bbSearchRoute->isEnabled());
  route->bbSearchRoute->click();
  ASSERT_TRUE(service_.WaitForRequests(1));
  EXPECT_TRUE(route->lBusy->isVisible());
  EXPECT_FALSE(route->close());

  // The street window is built on the same tool as the running route search, so its search is
  // refused instead of queued.
  pv::TfrFindStreet* street = OpenStreet();
  street->eFindStreet->setText("Ленина");
  street->bbSearch->click();
  EXPECT_EQ(log.NewLines(), std::vector<std::string>{kAnotherSearch});
  EXPECT_FALSE(street->lBusy->isVisible());
  // The refused window can close; the running search goes on.
  EXPECT_TRUE(street->close());
  EXPECT_TRUE(tool_->Running());
  service_.Release();
  ASSERT_TRUE(RunUntil([&] { return !route->lBusy->isVisible(); }));
}

TEST_F(SearchWindowsTest, APickedStartGetsItsCoordinatesItsPointAndItsAddress) {
  // The program's decimal separator is a comma here, yet the coordinates must be written with a
  // point, so the only comma in the field is the one between longitude and latitude.
  const platform::ScopedDecimalSeparator comma(',');
  service_.Answer(AddressAnswer(AddressEntry("ул. Мира, 5", "(1 2,3 4)")));
  pv::TfrFindRouteTC* window = OpenRoute();
  // Map clicks reach the window only in select mode. Checking bMapFrom sets the manager's
  // OnMapPoint, and the pick unchecks the button and clears it again.
  manager_.SetModeAll(pv::kModeSelect);
  window->bMapFrom->setChecked(true);
  ASSERT_TRUE(manager_.OnMapPoint);

  const QPoint at(120, 80);
  ClickAt(map_->PaintBox(), at);
  const auto [lon, lat] = DegreesAt(at);
  EXPECT_GT(lon, 0);
  EXPECT_GT(lat, 0);
  // The expected field text is longitude, a comma, then latitude, each formatted with a point as
  // decimal separator.
  const std::string expected = platform::FloatToStr(lon, '.') + "," + platform::FloatToStr(lat, '.');
  EXPECT_EQ(window->efrom->text().toStdString(), expected);
  EXPECT_EQ(window->efrom->text().count(','), 1);
  EXPECT_FALSE(window->bMapFrom->isChecked());
  EXPECT_FALSE(manager_.OnMapPoint);
  // The start point is on the route layer where the click was.
  const pv::TMapLayer& routeLayer = *layers_->RouteLayer();
  // The route layer holds one object, whose box corner must match the click's map coordinates (not
  // degrees) within 1e-9.
  ASSERT_EQ(ObjectCount(&routeLayer), 1);
  int32_t id = -1;
  GetAllObjects(routeLayer.View(), routeLayer.Index(), &id);
  double box[4] = {}, clickX = 0, clickY = 0;
  ASSERT_TRUE(GetRectObj(routeLayer.View(), routeLayer.Index(), id, &box[0], &box[1], &box[2], &box[3]));
  WindowToMapXY(map_->View(), &clickX, &clickY, at.x(), at.y());
  EXPECT_NEAR(box[0], clickX, 1e-9);
  EXPECT_NEAR(box[1], clickY, 1e-9);
  EXPECT_EQ(routeLayer.GetFieldValue(0, id), "1");
  // The address for the picked point comes from a reverse lookup that finishes asynchronously and
  // fills efromtext.
  ASSERT_TRUE(RunUntil([&] { return window->efromtext->text() == "ул. Мира, 5"; }));
  ASSERT_EQ(service_.Targets().size(), 1u);
  // The lookup sends the field's coordinate text as the query and asks for a single result.
  EXPECT_EQ(service_.Targets()[0], "/s?api=1.03&service=geocode&q=" + expected + "&aom=155&limit=1&srid=3857");

  // Only both coordinates make a route to ask for.
  EXPECT_FALSE(window->bbSearchRoute->isEnabled());
  window->etotext->setText("ул. Ленина");
  EXPECT_FALSE(window->bbSearchRoute->isEnabled());
  window->eto->setText("92.9,56.05");
  EXPECT_TRUE(window->bbSearchRoute->isEnabled());
}

TEST_F(SearchWindowsTest, AFoundRouteShowsItsLengthAndItsLines) {
  pv::TfrFindRouteTC* window = OpenRoute();
  window->efrom->setText("0.1,0.2");
  window->eto->setText("0.3,0.4");
  service_.Answer(RouteAnswer("<segment>0.1 0.2 0.2 0.3 0.3 0.4</segment>"));
  // Return in an address field also starts the route search, since both coordinates are set.
  PressKey(window->efromtext, Qt::Key_Return);
  ASSERT_TRUE(RunUntil([&] { return !window->lDist->text().isEmpty(); }));
  // The length is shown with a comma as decimal separator and a kilometre unit.
  EXPECT_EQ(window->lDist->text(), "2,55 км");
  EXPECT_EQ(ObjectCount(layers_->RouteLayer()), 1);
  // A second route replaces the first one's lines.
  window->bbSearchRoute->click();
  // A new search clears the length at once, before any answer comes back.
  EXPECT_TRUE(window->lDist->text().isEmpty());
  ASSERT_TRUE(RunUntil([&] { return !window->lDist->text().isEmpty(); }));
  EXPECT_EQ(ObjectCount(layers_->RouteLayer()), 1);

  // Clear empties the route layer and all four fields; with no coordinates left, the search button
  // turns off.
  window->bClear->click();
  EXPECT_EQ(ObjectCount(layers_->RouteLayer()), 0);
  for (QLineEdit* box : {window->efrom, window->eto, window->efromtext, window->etotext})
    EXPECT_TRUE(box->text().isEmpty());
  EXPECT_FALSE(window->bbSearchRoute->isEnabled());
}

TEST_F(SearchWindowsTest, ClosingDuringAPointSearchCancelsIt) {
  service_.Stall();
  pv::TfrFindRouteTC* window = OpenRoute();
  manager_.SetModeAll(pv::kModeSelect);
  window->bMapTo->setChecked(true);
  // Picking an end point starts an address lookup that the stalled service holds.
  ClickAt(map_->PaintBox(), {60, 60});
  ASSERT_TRUE(service_.WaitForRequests(1));
  // A point lookup does not show the busy label, and unlike a route search it does not stop the
  // window closing.
  EXPECT_FALSE(window->lBusy->isVisible());
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(Freed(QPointer<QWidget>(window)));
  // Closing cancels the lookup: the tool stops and reports the cancellation as its last error.
  ASSERT_TRUE(RunUntil([&] { return !tool_->Running(); }));
  EXPECT_EQ(tool_->LastError(), "Поиск отменён.");
}

// The two items under "Сервис" in a started main window.
class SearchMenuTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("no_proxy", "127.0.0.1,localhost", 1); }

  // Looks for a top-level menu captioned "Сервис" that has a submenu and returns its first item
  // with the caption, or null.
  static QAction* ServiceItem(pv::TfrmMain& window, const QString& caption) {
    for (QAction* menu : window.menuBar()->actions())
      if (menu->text() == "Сервис" && menu->menu())
        for (QAction* item : menu->menu()->actions())
          if (item->text() == caption) return item;
    return nullptr;
  }

  pv::test::FreshProgram program_;
  pv::test::SearchService service_;
};

TEST_F(SearchMenuTest, TheSearchItemsShowOnlyWithASearchServiceAndOpenTheirWindows) {
  {
    // This first main window starts before any search address is configured; the block destroys it
    // before the config changes.
    pv::TfrmMain window(nullptr, nullptr);
    window.FormCreate({});
    ASSERT_TRUE(window.Started());
    for (const char* caption : {"Поиск по адресу", "Поиск маршрута"}) {
      QAction* item = ServiceItem(window, caption);
      ASSERT_TRUE(item) << caption;
      EXPECT_FALSE(item->isVisible()) << caption;
    }
  }

  // Appends a [TileServer] section whose SearchAddress is the local service, with CRLF line ends,
  // so the next main window to start reads it.
  std::ofstream(QFile::encodeName(pv::UserConfigPath()).toStdString(), std::ios::binary | std::ios::app)
      << "\r\n[TileServer]\r\nSearchAddress=" << service_.Base() << "\r\n";
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  ASSERT_TRUE(window.Started());
  QAction* street = ServiceItem(window, "Поиск по адресу");
  QAction* route = ServiceItem(window, "Поиск маршрута");
  ASSERT_TRUE(street && route);
  EXPECT_TRUE(street->isVisible());
  EXPECT_TRUE(route->isVisible());

  street->trigger();
  ASSERT_TRUE(window.FindStreetWindow());
  pv::TfrFindStreet* first = window.FindStreetWindow();
  street->trigger();
  EXPECT_EQ(window.FindStreetWindow(), first);  // made once
  EXPECT_TRUE(first->isVisible());

  // Selecting tool 1 first means the switch back to tool 0 can only have come from opening the
  // route window.
  window.ToolAction(1)->trigger();  // the move tool
  route->trigger();
  ASSERT_TRUE(window.FindRouteWindow());
  EXPECT_TRUE(window.ToolAction(0)->isChecked());  // "Выбор"

  // A search is made against the configured service.
  first->eFindStreet->setText("Ленина");
  first->bbSearch->click();
  ASSERT_TRUE(service_.WaitForRequests(1));
  // The search text goes out percent-encoded as UTF-8; rfind at position 0 checks only that the
  // target starts with this prefix.
  EXPECT_EQ(service_.Targets()[0].rfind("/s?api=1.03&service=geocode&q=%D0%9B", 0), 0u);
  ASSERT_TRUE(RunUntil([&] { return !first->lBusy->isVisible(); }));
}

// Each search window opens over the main window, whole on the screen, not
// where the platform puts a new window.
TEST_F(SearchMenuTest, TheSearchWindowsOpenOverTheMainWindow) {
  // The config directory may not exist yet in a new program, so it is created before the file is
  // appended to.
  ASSERT_TRUE(QDir().mkpath(QFileInfo(pv::UserConfigPath()).absolutePath()));
  std::ofstream(QFile::encodeName(pv::UserConfigPath()).toStdString(), std::ios::binary | std::ios::app)
      << "\r\n[TileServer]\r\nSearchAddress=" << service_.Base() << "\r\n";
  pv::TfrmMain window(nullptr, nullptr);
  window.FormCreate({});
  ASSERT_TRUE(window.Started());
  // Showing the window and processing events gives it its final frame geometry before any offsets
  // are measured.
  window.show();
  QCoreApplication::processEvents();
  const QRect screen = window.screen()->availableGeometry();
  struct Case {
    const char* caption;
    std::function<QWidget*()> opened;
  };
  // Each case pairs a menu caption with a getter for the window it should open; the getter runs
  // only after the trigger, since the window is made then.
  const Case cases[] = {{"Поиск по адресу", [&]() -> QWidget* { return window.FindStreetWindow(); }},
                        {"Поиск маршрута", [&]() -> QWidget* { return window.FindRouteWindow(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    QAction* item = ServiceItem(window, c.caption);
    ASSERT_TRUE(item);
    item->trigger();
    QWidget* search = c.opened();
    ASSERT_TRUE(search);
    ASSERT_TRUE(RunUntil([&] { return search->isVisible(); }));
    QCoreApplication::processEvents();
    const QPoint offset = search->frameGeometry().center() - window.frameGeometry().center();
    // The centres may differ by at most 2 pixels, counting x and y together.
    EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
    EXPECT_TRUE(screen.contains(search->frameGeometry()));
  }
}

}  // namespace
