/*
 * Search window for a route between two ends. Each end has a hidden coordinate box, which is what
 * the route search reads, and a visible address box. A checkable button per end lets the user pick
 * that end on a map: while a button is down, the manager's OnMapPoint sends map clicks to
 * MapPoint. MapPoint fills the coordinates, marks the point on the route layer and starts an
 * address lookup. Results from the search tool come back through callbacks that hold a QPointer,
 * so after the window is destroyed they do nothing.
 */
#include "app/search/find_route_window.h"

#include "app/map_window/application_layers.h"
#include "app/map_window/map_window.h"
#include "app/map_window/map_window_manager.h"
#include "app/search/route_display.h"
#include "platform/number_format.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/projection_kinds.h"
#include "webmap/web/search_web_tool.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace pv {
namespace {

// Checkable because its down state is what MapPoint reads to learn which end is being picked.
QToolButton* MakeMapButton(const char* name, const QString& hint, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(QStringLiteral("…"));
  button->setToolTip(hint);
  button->setCheckable(true);
  return button;
}

QLineEdit* MakeBox(const char* name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

}  // namespace

// The tool's OnRouteFound is replaced with this window's handler; the destructor sets it back to
// null.
TfrFindRouteTC::TfrFindRouteTC(TSearchWebTool& tool, TMapsManager& manager, TMap* map, TApplicationLayers* layers,
                               QWidget* parent)
    : TSearchWindow(tool, QStringLiteral("Поиск маршрута"), parent), manager_(manager), map_(map), layers_(layers) {
  setObjectName(QStringLiteral("frFindRouteTC"));
  bMapFrom = MakeMapButton("bMapFrom", QStringLiteral("Укажите начальную точку на карте"), this);
  bMapTo = MakeMapButton("bMapTo", QStringLiteral("Укажите конечную точку на карте"), this);
  efrom = MakeBox("efrom", this);
  eto = MakeBox("eto", this);
  efrom->hide();
  eto->hide();
  efromtext = MakeBox("efromtext", this);
  etotext = MakeBox("etotext", this);
  auto* ends = new QGridLayout;
  ends->addWidget(new QLabel(QStringLiteral("от"), this), 0, 0);
  ends->addWidget(efromtext, 0, 1);
  ends->addWidget(bMapFrom, 0, 2);
  ends->addWidget(new QLabel(QStringLiteral("до"), this), 1, 0);
  ends->addWidget(etotext, 1, 1);
  ends->addWidget(bMapTo, 1, 2);
  Body()->addLayout(ends);

  auto* actions = new QHBoxLayout;
  bbSearchRoute = MakeSearchButton("bbSearchRoute");
  bClear = MakeClearButton(QStringLiteral("Очистить маршрут на карте"));
  lDist = new QLabel(this);
  lDist->setObjectName(QStringLiteral("lDist"));
  lDist->setTextFormat(Qt::PlainText);
  actions->addWidget(bbSearchRoute);
  actions->addWidget(bClear);
  actions->addWidget(lDist, 1);
  Body()->addLayout(actions);
  Body()->addWidget(lBusy);
  resize(360, 160);

  // Any edit re-checks the search button. Return starts a search only while the button is enabled,
  // that is, while both hidden coordinate boxes hold text.
  for (QLineEdit* box : {efrom, eto, efromtext, etotext}) {
    connect(box, &QLineEdit::textChanged, this, [this] { BoxesChanged(); });
    connect(box, &QLineEdit::returnPressed, this, [this] {
      if (bbSearchRoute->isEnabled()) bbSearchRouteClick();
    });
  }
  // Each button passes its own end, so one slot handles both.
  connect(bMapFrom, &QToolButton::toggled, this, [this](bool down) { MapButtonToggled(kStart, down); });
  connect(bMapTo, &QToolButton::toggled, this, [this](bool down) { MapButtonToggled(kFinish, down); });
  connect(bbSearchRoute, &QPushButton::clicked, this, [this] { bbSearchRouteClick(); });
  connect(bClear, &QToolButton::clicked, this, [this] { bClearClick(); });
  Tool().OnRouteFound = [window = QPointer<TfrFindRouteTC>(this)](std::unique_ptr<TRouteSearchResult> route) {
    if (window) window->ShowRouteResult(std::move(route));
  };
}

// OnMapPoint is cleared only if this window set it, so another window's handler stays.
TfrFindRouteTC::~TfrFindRouteTC() {
  ReleasePointHandler();
  Tool().OnRouteFound = nullptr;
}

void TfrFindRouteTC::BoxesChanged() {
  bbSearchRoute->setEnabled(!efrom->text().isEmpty() && !eto->text().isEmpty());
}

// Releasing a button drops the handler only when neither button is down. Pressing one unchecks the
// other, whose toggled(false) then finds this one down and keeps the handler. The chosen end's two
// boxes are emptied before a new point comes in.
void TfrFindRouteTC::MapButtonToggled(End end, bool down) {
  if (!down) {
    if (!bMapFrom->isChecked() && !bMapTo->isChecked()) ReleasePointHandler();
    return;
  }
  // At most one of the two is down.
  MapButton(end == kStart ? kFinish : kStart)->setChecked(false);
  CoordinateBox(end)->clear();
  AddressBox(end)->clear();
  // This overwrites any OnMapPoint handler set by someone else.
  manager_.OnMapPoint = [window = QPointer<TfrFindRouteTC>(this)](double longitude, double latitude) {
    if (window) window->MapPoint(longitude, latitude);
  };
  pointHandlerSet_ = true;
}

void TfrFindRouteTC::ReleasePointHandler() {
  if (!pointHandlerSet_) return;
  manager_.OnMapPoint = nullptr;
  pointHandlerSet_ = false;
}

// The end comes from the buttons; with neither down the call does nothing. The route marker is
// numbered 1 for the start and 2 for the finish. No marker is added when the map's ProjKind is 0.
void TfrFindRouteTC::MapPoint(double longitude, double latitude) {
  const End end = bMapFrom->isChecked() ? kStart : bMapTo->isChecked() ? kFinish : kNoEnd;
  if (end == kNoEnd) return;
  CoordinateBox(end)->setText(QString::fromStdString(PointQuery(longitude, latitude)));
  if (map_ && layers_ && map_->ProjKind() != 0) {
    double x = longitude, y = latitude;
    ConvertCoords(pkGeographic, map_->ProjKind(), x, y);
    layers_->AddRoutePoint(end == kStart ? 1 : 2, x, y);
  }
  // Unchecking fires MapButtonToggled(false), which clears manager_.OnMapPoint while it is still
  // running; the mouse code calls a copy of it for that reason.
  MapButton(end)->setChecked(false);
  // Remembers which address box the lookup result fills. It is reset when the lookup does not
  // start.
  pointEnd_ = end;
  const bool started = Tool().FindAddressAt(
      0,
      [window = QPointer<TfrFindRouteTC>(this)](std::unique_ptr<TSearchResult> result) {
        if (window) window->ShowPointAddress(std::move(result));
      },
      latitude, longitude);
  if (started)
    SearchStarted(false);
  else
    pointEnd_ = kNoEnd;
  ReleasePointHandler();
  show();
  raise();
  activateWindow();
}

// A null result, or one arriving after pointEnd_ was reset, fills no box.
void TfrFindRouteTC::ShowPointAddress(std::unique_ptr<TSearchResult> result) {
  SearchEnded();
  if (result && pointEnd_ != kNoEnd) AddressBox(pointEnd_)->setText(QString::fromStdString(result->Address));
  pointEnd_ = kNoEnd;
}

// When the tool refuses to start, another running search is reported instead and the busy state is
// not entered.
void TfrFindRouteTC::bbSearchRouteClick() {
  lDist->clear();
  if (!Tool().FindRoute(efrom->text().toStdString(), eto->text().toStdString())) {
    ReportAnotherSearch();
    return;
  }
  SearchStarted(true);
}

// A null route shows the tool's last error. The service's length text wins; otherwise the length
// is shown in metres.
void TfrFindRouteTC::ShowRouteResult(std::unique_ptr<TRouteSearchResult> route) {
  SearchEnded();
  if (!route) {
    lDist->setText(QString::fromStdString(Tool().LastError()));
    return;
  }
  lDist->setText(route->LengthText.empty()
                     ? QString::fromStdString(platform::FloatToStr(route->LengthMeters)) + QStringLiteral(" м")
                     : QString::fromStdString(route->LengthText));
  if (map_ && layers_) ShowRoute(*map_, *layers_, *route);
}

// Emptying the hidden coordinate boxes also disables the search button through BoxesChanged.
void TfrFindRouteTC::bClearClick() {
  for (QLineEdit* box : {efrom, eto, efromtext, etotext}) box->clear();
  if (layers_) layers_->ClearRoute();
}

// A failed address lookup only forgets its end; any other failure belongs to the route search and
// shows its error.
void TfrFindRouteTC::SearchFailed() {
  if (pointEnd_ != kNoEnd)
    pointEnd_ = kNoEnd;  // the address of that end stays unknown
  else
    lDist->setText(QString::fromStdString(Tool().LastError()));
}

// Showing the window drops a pending address lookup's end, so its late result fills nothing.
void TfrFindRouteTC::showEvent(QShowEvent* event) {
  TSearchWindow::showEvent(event);
  pointEnd_ = kNoEnd;
}

}  // namespace pv
