// Making, setting up and tearing down a view.
#include "kernel/model/layer.h"
#include "kernel/view/map_view/host_binding.h"
#include "kernel/view/map_view.h"
#include "kernel/view/map_view/system_colors.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

#include <QPalette>

namespace polvex {

namespace {

// Starting off-screen size, which CalcHideSize then adjusts to the surface.
constexpr int32_t kInitialHideWidth = 2000;
constexpr int32_t kInitialHideHeight = 1600;
// Capacity reserved for window points in SetDefaults.
constexpr size_t kWindowPointCount = 100000;

// The background of an image view is its top-left pixel, and an empty image gives 0x00FFFFFF.
pv_colorref PixelZeroOf(const QImage& image) {
  return image.width() > 0 && image.height() > 0 ? ColorRefOf(QColor(image.pixel(0, 0)))
                                                  : 0x00FFFFFF;
}

}  // namespace

// The record every view starts from; SetDefaults then sets SelectFlags to 2 and MouseEnabled to 0
// for a view without a device.
TMapViewParam DefaultMapViewParam() {
  TMapViewParam p{};
  p.Mode = 0;
  p.Scale = 1.0;
  p.SelectFlags = 3;
  p.KeepViewOnResize = 1;
  p.ScaleMin = 0.0;
  p.ScaleMax = 1e14;
  p.MouseEnabled = 1;
  p.BusyCursor = 1;
  p.EventMask = 15;
  p.FixedXMax = 1.0;
  p.FixedYMax = 1.0;
  p.DrawingEnabled = 1;
  p.ZoomFactor = 1.5f;
  p.WheelDivisor = 200;
  p.ArcPoints = 300;
  return p;
}

// A null host leaves noDevice set. The wheel control is taken only when wheelGiven is set;
// otherwise Init looks for it among the host's parents.
std::unique_ptr<TMapView> TMapView::CreateOnWidget(QWidget* host, QWidget* wheel, bool wheelGiven) {
  std::unique_ptr<TMapView> view(new TMapView);
  if (host) {
    view->surface_.noDevice = false;
    view->surface_.host = host;
    // The background colour starts as the host palette's background.
    view->options_.bgColor = ColorRefOf(host->palette().color(host->backgroundRole()));
    if (wheelGiven) {
      view->surface_.wheel = wheel;
      view->surface_.wheelGiven = true;
    }
  }
  view->Init();
  return view;
}

// The image view is hostless, so HookHostHandlers binds no filters for it.
std::unique_ptr<TMapView> TMapView::CreateOnImage(QImage* surface, bool ownsCanvas) {
  std::unique_ptr<TMapView> view(new TMapView);
  if (surface) {
    view->surface_.noDevice = false;
    view->surface_.image = surface;
    view->surface_.ownsCanvas = ownsCanvas;
    view->options_.bgColor = PixelZeroOf(*surface);
    view->surface_.hostless = true;
  }
  view->Init();
  return view;
}

TMapView::~TMapView() {
  // Whoever drops a view still set up gets the teardown too: no filter stays on the host.
  if (initialised_) DeInit();
}

// Hide bitmaps are sized and made before SetDefaults. The wheel control is found before
// HookHostHandlers, because the binding filters whatever control is then stored.
void TMapView::Init() {
  if (HasDevice()) {
    offScreen_.hideWidth = kInitialHideWidth;
    offScreen_.hideHeight = kInitialHideHeight;
    CalcHideSize(*this, SurfaceSize(), /*exact=*/false);
    MakeHideBitmaps(*this);
  }
  SetDefaults();
  layers_.clear();
  currentLayer_ = -1;
  editLayerIndex_ = -1;
  assocBitmaps_.clear();
  view3D_ = TView3D{};
  scale_.savedTransform.k = -1.0;
  transform_.k = 1.0;
  if (HasDevice() && !surface_.wheelGiven) FindWheelControl();
  HookHostHandlers();
  // Callbacks are cleared on each Init; the message window, key and queue are reset in
  // SetDefaults.
  events_.simpleCallback = nullptr;
  events_.advCallback = nullptr;
  if (HasDevice()) {
    ClearHideBitmap(*this);
    dirty_ = true;
  }
  // Set after HookHostHandlers, which clears it.
  active_ = true;
  initialised_ = true;
}

void TMapView::SetDefaults() {
  events_.messageWindow = nullptr;
  events_.messageKey = 0;
  noExtent_ = true;
  opening_ = {};
  mouse_.mouseButtonDown = false;
  // A fresh queue each time, because DeInit drops the queue and SendEvent drops events while it is
  // absent.
  events_.queue = std::make_unique<std::deque<TEventChannel::EventRecord>>();
  scale_.savedTransform.k = -1.0;
  UpdateHideOffset(*this);
  mapExtent_ = EmptyRectD();
  options_.mode = 0;
  transform_.x0 = transform_.y0 = 0.0;
  options_.param = DefaultMapViewParam();
  if (!HasDevice()) {
    options_.param.SelectFlags = 2;
    options_.param.MouseEnabled = 0;
  }
  // Kept so that leaving info mode can restore the select flags ChangeMode overrides.
  options_.savedSelectFlags = options_.param.SelectFlags;
  track_.lastSurfaceSize = SurfaceSize();
  track_.prevWindowExtent = {0, 0, 0, 0};
  // Room for the window's points, reserved rather than filled: a page of it is
  // paid for only when points are written there.
  if (HasDevice()) offScreen_.windowPoints.reserve(kWindowPointCount);
}

// The loop ends on the outermost ancestor, the top-level widget, so that widget becomes the wheel
// control; a host without a parent gets none.
void TMapView::FindWheelControl() {
  surface_.wheel = nullptr;
  if (!surface_.host) return;
  for (QWidget* ancestor = surface_.host->parentWidget(); ancestor; ancestor = ancestor->parentWidget())
    surface_.wheel = ancestor;
}

void TMapView::HookHostHandlers() {
  // Cleared even when nothing is bound; Init sets it again afterwards.
  active_ = false;
  if (!surface_.host || surface_.hostless) return;
  binding_ = std::make_unique<HostBinding>(*this, surface_.host, surface_.wheel);
}

void TMapView::UnhookHostHandlers() { binding_.reset(); }

bool TMapView::DeInit() {
  // A second DeInit only reports through ShowError, as an EV_ERROR event or a message box, and
  // returns false.
  if (!initialised_) {
    ShowError(*this, nullptr, platform::Utf8ToCp1251("Повторная деинициализация"), "Error",
              platform::MB_OK);
    return false;
  }
  active_ = false;
  noExtent_ = true;
  // CloseAll frees each layer through DelLayer, which also resets the current and edit layer and
  // clears the window.
  CloseAll();
  DropMapProjection(*this);
  UnhookHostHandlers();
  assocBitmaps_.clear();
  resourceBitmaps_.Free();
  offScreen_.pointBuffer = {};
  offScreen_.windowPoints = {};
  // The canvases paint on the bitmaps: they go first.
  offScreen_.hideCanvas.reset();
  offScreen_.overlayCanvas.reset();
  offScreen_.overlayBitmap = QImage();
  offScreen_.hideBitmap = QImage();
  offScreen_.hideDue = false;
  offScreen_.windowImage = QImage();
  events_.queue.reset();
  libraries_.Unload();
  // Only the stored pointer is cleared here.
  if (surface_.ownsCanvas) surface_.image = nullptr;
  // Cleared last, so the destructor does not run DeInit again.
  initialised_ = false;
  return true;
}

// Checked in this order: no device gives 0x0, a copy in progress gives its target size, a hostless
// view gives its client rectangle (0x0 until set), and otherwise the host widget's size is used. A
// client rectangle of 10,20,110,70 gives 100x50.
PvSize TMapView::SurfaceSize() const {
  if (surface_.noDevice) return {0, 0};
  if (copy_.rendering) return copy_.targetSize;
  if (surface_.hostless) {
    if (!surface_.clientRectSet) return {0, 0};
    return {surface_.clientRight - surface_.clientLeft, surface_.clientBottom - surface_.clientTop};
  }
  if (!surface_.host) return {0, 0};
  return {surface_.host->width(), surface_.host->height()};
}

}  // namespace polvex
