/*
 * TMap wraps one kernel map view in a frameless widget: a paint box that the kernel draws into and
 * that paints text labels over the map, a close button, and one-pixel edge lines. InitMapView must
 * run first to create the view. One of the SetupWebMap overloads then makes the tile layer, the
 * level list and the view's extent, and marks the map ready; after that, resizes redraw the map
 * and kernel events reach the manager's handlers. Three single-shot timers delay the tile refresh,
 * the scale snap and the hint. The destructor stops the timers, leaves the manager, and frees the
 * tiled layer before the other layers and the view.
 */
#include "app/map_window/map_window.h"

#include "app/map_window/map_window_levels.h"
#include "app/map_window/map_window_manager.h"
#include "app/map_window/map_window_modes.h"
#include "webmap/catalog/map_params.h"
#include "webmap/util/exceptions.h"
#include "webmap/layer/layer_param_fields.h"
#include "webmap/layer/map_layer.h"
#include "webmap/tiles/wms_layer.h"
#include "platform/shift_state.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cstring>

namespace pv {

TMapPaintBox::TMapPaintBox(QWidget* parent) : QWidget(parent) {}

void TMapPaintBox::paintEvent(QPaintEvent*) {
  // The kernel has presented the map already; the labels go over it, one
  // above the other from the bottom-right corner.
  if (!labels_ || !labelsVisible_ || !*labelsVisible_ || labels_->isEmpty()) return;
  QPainter painter(this);
  QFont font = painter.font();
  font.setPixelSize(11);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // Each label's box ends 2 px from the right edge and gives the text 4 px of padding; the next
  // label sits 2 px above the previous box.
  int bottom = height() - 2;
  for (const QString& label : *labels_) {
    const QRect box(width() - metrics.horizontalAdvance(label) - 6, bottom - metrics.height(),
                    metrics.horizontalAdvance(label) + 4, metrics.height());
    // Semi-transparent white, alpha 200 of 255, behind black text.
    painter.fillRect(box, QColor(255, 255, 255, 200));
    painter.setPen(Qt::black);
    painter.drawText(box, Qt::AlignCenter, label);
    bottom = box.top() - 2;
  }
}

// Raw mouse events go out as signals, which TMap connects to its pbMap handlers.
void TMapPaintBox::mousePressEvent(QMouseEvent* event) { emit Pressed(event); }
void TMapPaintBox::mouseMoveEvent(QMouseEvent* event) { emit Moved(event); }
void TMapPaintBox::mouseReleaseEvent(QMouseEvent* event) { emit Released(event); }
void TMapPaintBox::mouseDoubleClickEvent(QMouseEvent* event) { emit DoubleClicked(event); }
void TMapPaintBox::enterEvent(QEnterEvent*) { emit Entered(); }
void TMapPaintBox::leaveEvent(QEvent*) { emit Left(); }

TMap::TMap(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint),
      pMap_(new QWidget(this)),
      pbMap_(new TMapPaintBox(pMap_)),
      iLogo_(new QLabel(pMap_)),
      pClose_(new QWidget(this)),
      pRight_(new QWidget(this)),
      pBotttom_(new QWidget(this)) {
  setAutoFillBackground(true);
  setPalette(QPalette(Qt::white));
  setFocusPolicy(Qt::ClickFocus);
  BuildFrame();
  // The paint box reads labels_ and labelsVisible_ through these pointers, so AddLabel and
  // SetLabelsVisible only need to call update().
  pbMap_->SetLabels(&labels_, &labelsVisible_);

  // Each resize restarts this single-shot timer, so the tiles refresh once, after
  // kUpdateMapInterval with no further resize.
  tUpdateMap_.setSingleShot(true);
  tUpdateMap_.setInterval(kUpdateMapInterval);
  connect(&tUpdateMap_, &QTimer::timeout, this, [this] { RefreshTiles(); });
  tUpdateMapOnScroll_.setSingleShot(true);
  tUpdateMapOnScroll_.setInterval(kUpdateMapOnScrollInterval);
  connect(&tUpdateMapOnScroll_, &QTimer::timeout, this, [this] { SnapScale(0); });
  tMapHint_.setSingleShot(true);
  tMapHint_.setInterval(kMapHintInterval);
  connect(&tMapHint_, &QTimer::timeout, this, &TMap::tMapHintTimer);

  connect(pbMap_, &TMapPaintBox::Pressed, this, &TMap::pbMapMouseDown);
  connect(pbMap_, &TMapPaintBox::Moved, this, &TMap::pbMapMouseMove);
  connect(pbMap_, &TMapPaintBox::Released, this, &TMap::pbMapMouseUp);
  connect(pbMap_, &TMapPaintBox::DoubleClicked, this, [this] { pbMapDblClick(); });
  connect(pbMap_, &TMapPaintBox::Entered, this, &TMap::pbMapMouseEnter);
  connect(pbMap_, &TMapPaintBox::Left, this, &TMap::pbMapMouseLeave);
}

void TMap::BuildFrame() {
  pMap_->setObjectName(QStringLiteral("pMap"));
  pbMap_->setObjectName(QStringLiteral("pbMap"));
  auto* panelLayout = new QVBoxLayout(pMap_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  panelLayout->addWidget(pbMap_);
  // The picture of a map's maker; no map has one, so it is never shown.
  iLogo_->setObjectName(QStringLiteral("iLogo"));
  iLogo_->hide();

  // One-pixel black lines along the right and the bottom edge.
  for (QWidget* line : {pRight_, pBotttom_}) {
    line->setAutoFillBackground(true);
    line->setPalette(QPalette(Qt::black));
  }
  pRight_->setObjectName(QStringLiteral("pRight"));
  pRight_->setFixedWidth(1);
  pBotttom_->setObjectName(QStringLiteral("pBotttom"));
  pBotttom_->setFixedHeight(1);
  // The map panel and the right line sit side by side, with the bottom line under them; pClose_ is
  // in no layout and is placed by hand.
  auto* rowLayout = new QHBoxLayout;
  rowLayout->setSpacing(0);
  rowLayout->addWidget(pMap_, 1);
  rowLayout->addWidget(pRight_);
  auto* formLayout = new QVBoxLayout(this);
  formLayout->setContentsMargins(0, 0, 0, 0);
  formLayout->setSpacing(0);
  formLayout->addLayout(rowLayout, 1);
  formLayout->addWidget(pBotttom_);

  // The close button sits over the map's top-right corner.
  pClose_->setObjectName(QStringLiteral("pClose"));
  auto* closeLayout = new QHBoxLayout(pClose_);
  closeLayout->setContentsMargins(0, 0, 0, 0);
  auto* bClose = new QToolButton(pClose_);
  bClose->setObjectName(QStringLiteral("bClose"));
  bClose->setText(QStringLiteral("X"));
  bClose->setToolTip(QStringLiteral("Закрыть"));
  bClose->setAutoRaise(true);
  closeLayout->addWidget(bClose);
  connect(bClose, &QToolButton::clicked, this, &TMap::bCloseClick);
  // Sized before it is placed, since PlaceClosePanel uses its width.
  pClose_->adjustSize();
  PlaceClosePanel();
}

void TMap::PlaceClosePanel() {
  // isVisibleTo(this) counts the right line even before the window is shown. For a 400 px map, a 1
  // px line and a 20 px panel, the panel goes to x = 379.
  const int rightLine = pRight_->isVisibleTo(this) ? pRight_->width() : 0;
  pClose_->move(width() - rightLine - pClose_->width(), 0);
  pClose_->raise();
}

void TMap::SetFrameVisible(bool visible) {
  pClose_->setVisible(visible);
  pRight_->setVisible(visible);
  pBotttom_->setVisible(visible);
  PlaceClosePanel();
}

void TMap::bCloseClick() {
  hide();
  // close() reaches closeEvent, which calls OnClose and deletes the map later.
  close();
}

TMap::~TMap() {
  // With ready_ false, resizeEvent no longer redraws.
  ready_ = false;
  tUpdateMap_.stop();
  tUpdateMapOnScroll_.stop();
  tMapHint_.stop();
  // Freed from elsewhere (its parent, a close): the manager lets go of it.
  if (manager_) manager_->Remove(this).release();
  // The tiled layer stops its threads before the layers and the view go.
  wms_.reset();
  resolutions_.clear();
  distanceLayer_.reset();
  tileLayer_.reset();
  // The view is freed last, after every layer built on it.
  if (view_) {
    DeInit(view_);
    MapFree(view_);
  }
}

void TMap::ReadParam() { GetMapViewParam(view_, &param_); }
void TMap::WriteParam() { SetMapViewParam(view_, &param_); }

// Scroll snapping is off while the operation runs and on again afterwards, even when it throws,
// and the exception is passed on. A nested call turns snapping back on when it ends, before the
// outer call ends.
void TMap::WithoutScrollSnap(const std::function<void()>& operation) {
  scrollSnap_ = false;
  try {
    operation();
  } catch (...) {
    scrollSnap_ = true;
    throw;
  }
  scrollSnap_ = true;
}

void TMap::InitMapView() {
  ResetHint();
  // (-1, -1) marks that no mouse position has been recorded.
  lastPos_ = pressPos_ = QPoint(-1, -1);
  ready_ = false;
  FocusOnEnter = false;
  dragging_ = false;
  scrollSnap_ = true;
  DistanceBox = true;
  ClearOnMeasure = false;

  // The kernel view draws into the paint box; a null view throws.
  view_ = CreateMapViewAdv(pbMap_, nullptr);
  if (!view_) throw EProgramError("Не удалось создать вид карты.");
  MapInit(view_);

  // Read, change, write: fields not set here keep the kernel's values.
  ReadParam();
  param_.Mode = kModeSelectOrPan;
  param_.SelectFlags = 1;
  param_.KeepViewOnResize = 0;
  param_.InfoSetsCurrent = -1;
  param_.BusyCursor = 0;
  param_.HideSizeFactor = 1.5f;
  param_.FixedExtent = -1;
  param_.HideSizeExact = -1;
  WriteParam();

  SetEventFunctionAdv(view_, &MapEventCallback);
  labelsVisible_ = false;
  labels_.clear();
}

void TMap::SetupTileLayer(int32_t tileLayerId) {
  // -1 makes a new layer; any other id takes over that existing kernel layer and empties it.
  if (tileLayerId == -1) {
    tileLayer_ = std::make_unique<TMapLayer>(view_, true, std::string(), "WMS");
  } else {
    tileLayer_ = std::make_unique<TMapLayer>(TMapLayer::ExistingTag{}, view_, tileLayerId, "WMS");
    tileLayer_->DeleteAllObjects();
  }
  // Placeholders show their caption as a small blue label.
  tileLayer_->SetParam(kParamLabelField, 1);
  tileLayer_->SetParam(kParamLabelSize, 10);
  tileLayer_->SetParam(kParamLabelFontStyle, 513);
  tileLayer_->SetParam(kParamLabelPosition, 0);
  tileLayer_->SetParam(kParamLabelColour, 0xFF0000);
  tileLayer_->SetParam(kParamLabelsOn, 1);
  tileLayer_->SetParam(kParamSelectionLook, 0);
  const int32_t index = tileLayer_->Index();
  SetDrawPen(view_, index, 0x1FFFFFFF, 1, 0);
  SetDrawBrush(view_, index, 0x1FFFFFFF, 0x1FFFFFFF, 1, 1);
}

void TMap::SetupLevels(const TMapParams& entry, double multiplier, double xmin, double ymin, double xmax,
                       double ymax) {
  // multiplier_ must be set before SetLevelRange, which builds the resolutions from it.
  multiplier_ = multiplier;
  SetLevelRange(entry);
  SetLevel(0);

  ReadParam();
  param_.FixedXMin = xmin;
  param_.FixedYMin = ymin;
  param_.FixedXMax = xmax;
  param_.FixedYMax = ymax;
  param_.ZoomFactor = static_cast<float>(multiplier);
  param_.WheelDivisor = 120;
  param_.Scale = Resolution(0);
  // minLevel_ is LevelMin - 1, so it is -1 for a LevelMin of 0; the clamp keeps it within 0 to
  // maxLevel_.
  param_.ScaleMin = Resolution(std::clamp(minLevel_, 0, maxLevel_));
  param_.ScaleMax = Resolution(maxLevel_);
  // The view starts centred on the extent.
  param_.CenterX = (xmin + xmax) / 2;
  param_.CenterY = (ymin + ymax) / 2;
  WriteParam();
}

namespace {

void CheckSetup(PvMapView* view, double multiplier) {
  // Written as !(multiplier > 0) so that NaN is rejected as well as zero and negatives.
  if (!(multiplier > 0)) throw EProgramError("Множитель масштаба д.б. положительным.");
  if (!view) throw EProgramError("Вид карты не создан.");
}

void CheckLevels(const TMapParams& entry) {
  // NaN or a non-positive start resolution is rejected, and so is a count below one level.
  if (!(entry.StartResolution > 0) || entry.LevelsCount < 1) throw EProgramError("Карта не задаёт уровней.");
}

}  // namespace

// The tiled setup: TpvWMS takes the tile layer's id, so SetupTileLayer runs first, and the current
// map and the grid's extent then come from the TpvWMS object.
void TMap::SetupWebMap(const QString& cacheFileName, int32_t tileLayerId, int threadCount, double multiplier) {
  CheckSetup(view_, multiplier);
  SetupTileLayer(tileLayerId);
  wms_ = std::make_unique<TpvWMS>(view_, threadCount, tileLayer_->LayerId(), cacheFileName);
  const TMapParams& entry = *wms_->CurrentMap();
  CheckLevels(entry);
  const TTileGrid& grid = wms_->Grid();
  SetupLevels(entry, multiplier, grid.xmin, grid.ymin, grid.xmax, grid.ymax);

  // Each TpvWMS callback passes on to TMap's own handler only when that handler is set, with
  // strings turned into QString; OnAllLoaded also repaints the box.
  wms_->OnLoadingStarted = [this] {
    if (OnLoadingStarted) OnLoadingStarted();
  };
  wms_->OnAllLoaded = [this] {
    pbMap_->update();
    if (OnAllLoaded) OnAllLoaded();
  };
  wms_->OnError = [this](const std::string& text) {
    if (OnError) OnError(QString::fromStdString(text));
  };
  wms_->OnSourceState = [this](const std::string& source) {
    if (OnSourceState) OnSourceState(QString::fromStdString(source));
  };
  // Set last, so a throw above leaves the map not ready and resizes do not redraw it.
  ready_ = true;
}

int TMap::ProjKind() const { return entry_ ? entry_->ProjKind() : 0; }

// The overload without tiles: levels and extent come from the entry, which must outlive the map
// because entry_ keeps its address.
void TMap::SetupWebMap(const TMapParams& entry, int32_t tileLayerId, double multiplier) {
  CheckSetup(view_, multiplier);
  CheckLevels(entry);
  SetupTileLayer(tileLayerId);
  SetupLevels(entry, multiplier, entry.Xmin, entry.Ymin, entry.Xmax, entry.Ymax);
  ready_ = true;
}

void TMap::SetLevelRange(const TMapParams& entry) {
  // Levels are zero-based: LevelMin 1 and 18 levels give minLevel_ 0 and maxLevel_ 17.
  minLevel_ = entry.LevelMin - 1;
  maxLevel_ = entry.LevelsCount - 1;
  resolutions_ = LevelResolutions(entry.StartResolution, multiplier_, maxLevel_);
  entry_ = &entry;
}

void TMap::SetLevel(int level) {
  level_ = level;
  if (wms_) wms_->SetCurrentLevel(level);
}

void TMap::EndReload() {
  // After a reload, reading from the cache is turned back on if it was off.
  if (reload_ && wms_ && !wms_->ReadFromCache()) wms_->SetReadFromCache(true);
  reload_ = false;
}

// Any level outside resolutions_ throws, -1 included.
double TMap::Resolution(int level) const {
  if (level < 0 || level >= static_cast<int>(resolutions_.size()))
    throw EProgramError("Уровень вне списка масштабов.");
  return resolutions_[static_cast<std::size_t>(level)];
}

uint8_t TMap::MouseMode() {
  ReadParam();
  // The kernel's mode is read on each call, so the result follows mode changes made anywhere.
  return static_cast<uint8_t>(param_.Mode);
}

void TMap::CreateDistanceLayer() {
  distanceLayer_ = std::make_unique<TMapLayer>(view_, true, std::string(), "dist");
  ReadParam();
  param_.EventMask |= 1u;  // lengths of the line being drawn come as events
  WriteParam();
  SetDrawPen(view_, distanceLayer_->Index(), 0xFFFF, 67, 1);
}

void TMap::ClearDistance() {
  if (!distanceLayer_) return;
  // Failures while clearing are swallowed; the texts and counters set before the failure stay
  // reset.
  try {
    TotalText.clear();
    PartText.clear();
    Distance = 0;
    LastLon = LastLat = 0;
    distanceLayer_->DeleteAllObjects();
    FullReDraw(view_);
  } catch (...) {
  }
}

void TMap::SetLabelsVisible(bool on) {
  labelsVisible_ = on;
  pbMap_->update();
}

void TMap::AddLabel(const QString& text) {
  labels_ << text;
  pbMap_->update();
}

void TMap::HandleKernelEvent(int32_t code, intptr_t param) {
  // Calls a manager handler with this map and the event's parameter, only when the handler is set.
  const auto call = [&](const TMapsManager::MapEvent& handler) {
    if (handler) handler(this, param);
  };
  TMapsManager* manager = manager_;
  switch (code) {
    case EV_MAP_DRAWN:
      // The tiled layer is told of each finished draw before the manager's handler runs.
      if (wms_) wms_->NoteMapDrawn();
      if (manager) call(manager->OnMapDrawn);
      break;
    case EV_SCALE_CHANGED:
      // The scale snaps once, 250 ms after the last change.
      if (scrollSnap_) tUpdateMapOnScroll_.start();
      if (manager) {
        // OnLevelChanged takes this map's index in the manager, unlike the other handlers.
        if (manager->OnLevelChanged) manager->OnLevelChanged(manager->IndexOf(this));
        call(manager->OnScaleChanged);
      }
      break;
    case EV_SELECTION_CHANGED:
      // Feature info is asked for only in info mode, with the tile layer current.
      if (manager && tileLayer_ && GetCurrentLay(view_) == tileLayer_->Index() && MouseMode() == kModeInfo)
        manager->FeatureInfo(this);
      if (manager) call(manager->OnSelectionChanged);
      break;
    case EV_CURRENT_LAYER_CHANGED:
      if (manager) call(manager->OnCurrentLayerChanged);
      break;
    case EV_OBJECT_CREATED:
      if (manager) call(manager->OnObjectCreated);
      break;
    case EV_NODE_EDIT:
      if (manager) call(manager->OnNodeEdit);
      break;
    case EV_MEASURE_LENGTH:
      if (distanceLayer_ && GetCurrentLay(view_) == distanceLayer_->Index() && MouseMode() == kModeDistance) {
        // The parameter carries the bits of a 4-byte float.
        const auto bits = static_cast<uint32_t>(param);
        float length = 0;
        // memcpy reads the low 32 bits as a float without a pointer cast.
        std::memcpy(&length, &bits, sizeof length);
        UpdateDistanceText(length);
      }
      if (manager) call(manager->OnMeasure);
      break;
    case EV_OBJECT_CHANGED:
      if (manager) call(manager->OnObjectChanged);
      break;
    default:
      break;
  }
}

void TMap::wheelEvent(QWheelEvent* event) {
  if (!view_) return;
  // The kernel gets global screen coordinates, the vertical wheel delta and the key and button
  // state; its handled flag is not read, and the event is accepted in every case.
  const QPoint global = event->globalPosition().toPoint();
  const PvPoint mousePos{global.x(), global.y()};
  uint8_t handled = 0;
  MouseWheel(view_, pbMap_, platform::ShiftStateOf(event->modifiers(), event->buttons()), event->angleDelta().y(),
             &mousePos, &handled);
  event->accept();
  pbMap_->update();
}

void TMap::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceClosePanel();
  // Until a setup succeeds, a resize only moves the close panel.
  if (!ready_) return;
  FullReDraw(view_);
  tUpdateMap_.start();
}

void TMap::closeEvent(QCloseEvent* event) {
  tMapHint_.stop();
  try {
    // Exceptions from OnClose are swallowed so the close still goes through; the map then deletes
    // itself from the event loop, and its destructor takes it out of the manager.
    if (OnClose) OnClose(this);
  } catch (...) {
  }
  event->accept();
  deleteLater();
}

}  // namespace pv
