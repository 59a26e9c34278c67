#pragma once
// The kernel's map view: one object for each map a host shows. It owns the
// layer list, the view transform, the off-screen bitmaps, the mouse mode, the
// event channel to the host and the binding to the host's widget.
#include "kernel/include/polvex.h"
#include "kernel/view/geometry_types.h"
#include "kernel/view/resource_bitmaps.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

namespace polvex {

class TLayer;
class HostBinding;

// Mouse modes the view itself looks at (the others are the mouse Parts' own).
enum : int32_t {
  MODE_SELECT_RECT = 3,
  MODE_INFO = 5,
  MODE_FIRST_EDIT = 6,
  MODE_NODE_EDIT = 14,
  MODE_LAST_EDIT = 15,
  MODE_SELECT_POLYGON = 17,
};

// The options of a fresh view (with a device; without one SelectFlags is 2
// and MouseEnabled 0).
TMapViewParam DefaultMapViewParam();
// A scale limit held as a map width across `width` pixels, or back: 0 and 1e14 swap.
double InvertScale(double v, double width);

class TMapView {
 public:
  // A view on a host widget (null: no device). wheelGiven: the wheel control
  // is the one passed (maybe null); otherwise it is searched among the parents.
  static std::unique_ptr<TMapView> CreateOnWidget(QWidget* host, QWidget* wheel, bool wheelGiven);
  // A hostless view drawing into the host's image (null: no device).
  // ownsCanvas: made on a device context rather than on a host canvas.
  static std::unique_ptr<TMapView> CreateOnImage(QImage* surface, bool ownsCanvas);
  ~TMapView();
  TMapView(const TMapView&) = delete;
  TMapView& operator=(const TMapView&) = delete;

  // Tears the view down; false (and the error report) when already done.
  bool DeInit();
  bool IsInitialised() const { return initialised_; }
  bool IsActive() const { return active_; }
  bool HasDevice() const { return !noDevice_; }
  bool IsHostless() const { return hostless_; }
  QWidget* HostWidget() const { return host_; }
  QWidget* WheelWidget() const { return wheel_; }

  // --- event channel ---
  void SendEvent(int32_t code, intptr_t param);
  // The error report: EV_ERROR while ErrorsAsEvents is set, else a message
  // box. Texts are Windows-1251. Returns the button pressed (IDOK for an event).
  int ShowError(QWidget* owner, std::string_view text, std::string_view caption, unsigned flags);
  // EV_MEASURE_LENGTH with the length's bits as a 4-byte float, when the
  // host asked for it (EventMask value 1).
  void SendLengthEvent(double length);
  void SetEventFunction(PvEventFn callback) { simpleCallback_ = callback; }
  void SetEventFunctionAdv(PvEventFnAdv callback) { advCallback_ = callback; }
  void InitEventMessage(QObject* window, uint8_t virtualKey);
  // Takes the oldest queued event; false when none is queued.
  bool GetMessageParam(int32_t& code, int32_t& param);
  int32_t AddEventParam() const { return addEventParam_; }
  void SetAddEventParam(int32_t value) { addEventParam_ = value; }
  size_t QueuedEventCount() const { return queue_ ? queue_->size() : 0; }

  // --- options and mode ---
  const TMapViewParam& Options() const { return options_; }
  void GetMapViewParam(TMapViewParam& param) const;
  void SetMapViewParam(TMapViewParam& param);
  bool ChangeMode(uint8_t mode);
  int32_t Mode() const { return mode_; }
  void SetClientRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Returns the previous background colour.
  pv_colorref SetBGColor(pv_colorref color);
  pv_colorref BGColor() const { return bgColor_; }

  // --- layers (the list operations come with the layer list) ---
  const std::vector<TLayer*>& Layers() const { return layers_; }
  int32_t EditLayerIndex() const { return editLayerIndex_; }
  // The id of the edit layer, -1 without one.
  int32_t EditLayerId() const { return editLayer_ ? editLayerId_ : -1; }

  // --- transform, extents and scale ---
  PvSize SurfaceSize() const;
  double K() const { return k_; }
  double X0() const { return x0_; }
  double Y0() const { return y0_; }
  bool HasExtent() const { return !noExtent_; }
  const TRectD& MapExtent() const { return mapExtent_; }
  TPointD WindowToMap(double px, double py) const;
  PvPoint MapToWindow(double x, double y) const;
  TRectD WindowExtent() const;
  void RecalcMapExtent();
  // 1 applicable, 0 equal to the current scale, -1 impossible; k may be clamped.
  int CheckScale(double& k);
  // false when the scale is impossible; sends EV_SCALE_UNCHANGED when not applied.
  bool TrySetScale(double& k);
  bool FitRect(const TRectD& rect);
  void CentreRect(const TRectD& rect);
  void ClampToMapExtent();
  void SaveLastScalePos();
  void SendScaleChanged();

  // --- drawing ---
  const QImage& HideBitmap() const { return hideBitmap_; }
  const QImage& OverlayBitmap() const { return overlayBitmap_; }
  const QImage& WindowImage() const { return windowImage_; }
  bool IsDirty() const { return dirty_; }
  void FullDraw();
  // Fills the off-screen bitmap with the background when drawing is enabled.
  void ClearHideBitmap();
  // Sizes the off-screen bitmaps to the surface by the exact rule when HideSizeExact is set.
  void AdjustToViewSize();

  // --- the kernel's handlers (what the host or the binding calls) ---
  // Each returns true when the host's own handler is to run afterwards.
  bool OnMouseDown(QObject* sender, int32_t button, int32_t shift, int32_t x, int32_t y);
  bool OnMouseMove(QObject* sender, int32_t shift, int32_t x, int32_t y);
  bool OnMouseUp(QObject* sender, int32_t button, int32_t shift, int32_t x, int32_t y);
  bool OnMouseWheel(QObject* sender, int32_t shift, int32_t delta, PvPoint pos, bool& handled);
  bool OnPaint(QObject* sender);
  // The handler pointers handed out to hosts (Get...Handler); the record's
  // data is this view.
  PvMethod MouseDownHandler();
  PvMethod MouseMoveHandler();
  PvMethod MouseUpHandler();
  PvMethod MouseWheelHandler();
  PvMethod PaintHandler();

  const ResourceBitmaps& Bitmaps() const { return resourceBitmaps_; }

 private:
  TMapView() = default;
  void Init();
  void SetDefaults();
  void FindWheelControl();
  void HookHostHandlers();
  void UnhookHostHandlers();
  // Returns whether the off-screen size changed; remakes the bitmaps then.
  bool CalcHideSize(PvSize surface, bool exact);
  void MakeHideBitmaps();
  bool WheelBelongsToMap(PvPoint screen) const;
  void PostMessageKey();

  friend class HostBinding;

  // Surface.
  bool noDevice_ = true;
  bool hostless_ = false;
  bool ownsCanvas_ = false;
  QPointer<QWidget> host_;
  QPointer<QWidget> wheel_;
  bool wheelGiven_ = false;
  QImage* surfaceImage_ = nullptr;
  std::unique_ptr<HostBinding> binding_;
  QPointer<QObject> paintSender_;

  // Life cycle.
  bool initialised_ = false;
  bool active_ = false;

  // Event channel.
  struct EventRecord {
    int32_t code;
    int32_t param;
  };
  static_assert(sizeof(EventRecord) == 8);
  PvEventFn simpleCallback_ = nullptr;
  PvEventFnAdv advCallback_ = nullptr;
  QPointer<QObject> messageWindow_;
  uint8_t messageKey_ = 0;
  std::unique_ptr<std::deque<EventRecord>> queue_;
  int32_t addEventParam_ = 0;
  bool copyRendering_ = false;
  PvSize copyTargetSize_{0, 0};

  // Client rectangle of a hostless view.
  bool clientRectSet_ = false;
  int32_t clientLeft_ = 0, clientTop_ = 0, clientRight_ = 0, clientBottom_ = 0;

  // Options.
  TMapViewParam options_{};
  uint32_t savedSelectFlags_ = 3;
  int32_t mode_ = 0;

  // Layers.
  std::vector<TLayer*> layers_;
  TLayer* editLayer_ = nullptr;
  int32_t editLayerIndex_ = -1;
  int32_t editLayerId_ = -1;

  // Transform and extents.
  bool noExtent_ = true;
  TRectD mapExtent_ = EmptyRect();
  TRectD fullMapRect_ = EmptyRect();
  double k_ = 1.0;
  double invK_ = 1.0;
  double x0_ = 0.0, y0_ = 0.0;
  double savedK_ = -1.0, savedX0_ = 0.0, savedY0_ = 0.0;
  bool largeMap_ = false;
  double xh_ = 0.0, yh_ = 0.0;
  double hideOffsetX_ = 0.0, hideOffsetY_ = 0.0;
  double angleA_ = 0.0, angleB_ = 0.0;
  double cosA_ = 1.0, sinA_ = 0.0, cosB_ = 1.0, sinB_ = 0.0;
  double centre3D_[3] = {0.0, 0.0, 0.0};
  PvSize lastSurfaceSize_{0, 0};
  TRectD prevWindowExtent_{0, 0, 0, 0};
  TRectD movedWindowExtent_{0, 0, 0, 0};

  // Drawing.
  pv_colorref bgColor_ = 0x00FFFFFF;
  int32_t hideWidth_ = 0, hideHeight_ = 0, pointBufferSize_ = 0;
  QImage hideBitmap_;
  QImage overlayBitmap_;
  QImage windowImage_;
  std::vector<PvPoint> pointBuffer_;
  std::vector<PvPoint> windowPoints_;
  bool dirty_ = false;
  ResourceBitmaps resourceBitmaps_;

  // Mouse.
  bool mouseButtonDown_ = false;
  PvPoint lastMovePoint_{0, 0};
  bool mouseTrackingBefore_ = false;
};

}  // namespace polvex
