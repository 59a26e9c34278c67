#pragma once
// The kernel's map view: one object for each map a host shows. It owns the
// layer list, the view transform, the off-screen bitmaps, the mouse mode, the
// event channel to the host and the binding to the host's widget.
#include "kernel/include/polvex.h"
#include "kernel/model/feature.h"
#include "kernel/model/geometry/view_transform.h"
#include "kernel/view/map_view/geometry_types.h"
#include "kernel/view/map_view_state.h"
#include "platform/canvas.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace polvex {

class TLayer;
class HostBinding;

// The options of a fresh view (with a device; without one SelectFlags is 2
// and MouseEnabled 0).
TMapViewParam DefaultMapViewParam();

// The state record is a private base (map_view_state.h): the view's members
// name their fields directly, everyone else goes through the accessors.
class TMapView : private TMapViewState {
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
  bool HasDevice() const { return !surface_.noDevice; }
  bool IsHostless() const { return surface_.hostless; }
  QWidget* HostWidget() const { return surface_.host; }
  QWidget* WheelWidget() const { return surface_.wheel; }
  // What the view draws for (host_surface.h sets the client rectangle).
  THostSurface& Surface() { return surface_; }
  const THostSurface& Surface() const { return surface_; }

  // --- event channel ---
  void SendEvent(int32_t code, intptr_t param);
  // The channel's state (event_channel.h sets it up, drains it, reports errors).
  TEventChannel& Events() { return events_; }
  const TEventChannel& Events() const { return events_; }

  // --- options and mode (map_view_params.h sets them with their processing) ---
  TViewOptions& Settings() { return options_; }
  const TMapViewParam& Options() const { return options_.param; }
  int32_t Mode() const { return options_.mode; }
  pv_colorref BGColor() const { return options_.bgColor; }

  // --- layer list (index 0 is drawn first) ---
  int32_t LayerCount() const { return static_cast<int32_t>(layers_.size()); }
  bool IsLayerIndex(int32_t index) const { return index >= 0 && index < LayerCount(); }
  // The layer at an index, null outside the list.
  TLayer* LayerAt(int32_t index) const;
  // A layer of this view on a file, not yet in the list (layer_opening.h adds layers).
  std::unique_ptr<TLayer> NewLayer(std::string_view fileName);
  // Appends a layer; one with an extent gives the view one.
  void AppendLayer(std::unique_ptr<TLayer> layer);
  // Puts a layer at index `at`; current and edit follow their layers.
  void InsertLayerAt(std::unique_ptr<TLayer> layer, int32_t at);
  bool DelLayer(int32_t index);
  void CloseAll();
  void SetCurrentLay(int32_t index);
  int32_t GetCurrentLay() const { return layers_.empty() ? -1 : currentLayer_; }
  // An index inside the list makes that layer the edit layer; any other clears it.
  void SetEditLay(int32_t index);
  int32_t EditLayerIndex() const { return editLayerIndex_; }
  TLayer* EditLayer() const { return LayerAt(editLayerIndex_); }
  // The id of the edit layer, -1 without one.
  int32_t EditLayerId() const;
  int32_t GetLayIndexById(int32_t id) const;
  // Reorders the list: order[newIndex] = oldIndex. Current and edit follow their layers.
  void ReorderLayers(const std::vector<int32_t>& order);
  // What an opening in progress asks of the readers (layer_opening.h).
  TLayerOpening& Opening() { return opening_; }
  const TLayerOpening& Opening() const { return opening_; }
  FormatLibraries& Libraries() { return libraries_; }
  // The host's named bitmaps (assoc_bitmaps.h adds them).
  std::vector<TAssocBitmap>& AssocBitmaps() { return assocBitmaps_; }
  const std::vector<TAssocBitmap>& AssocBitmaps() const { return assocBitmaps_; }

  // --- transform, extents and scale ---
  PvSize SurfaceSize() const;
  // Map units to window pixels and back.
  const TViewTransform& Transform() const { return transform_; }
  // Map units to off-screen bitmap pixels and back (the window's, shifted).
  const TViewTransform& HideTransform() const { return hideTransform_; }
  // Places the transform directly (k > 0 and finite; otherwise nothing).
  void SetTransform(double k, double x0, double y0);
  // Places the transform as it is (the scale steps' own results).
  void PlaceTransform(const TViewTransform& transform) { transform_ = transform; }
  // Moves the origin to (x0, y0) at the current scale.
  void SetOrigin(double x0, double y0) {
    transform_.x0 = x0;
    transform_.y0 = y0;
  }
  bool HasExtent() const { return !noExtent_; }
  bool IsLargeMap() const { return scale_.largeMap; }
  const TRectD& MapExtent() const { return mapExtent_; }
  const TRectD& FullMapRect() const { return fullMapRect_; }
  void RecalcMapExtent();
  void ExtendMapExtent(const TRectD& rect);
  // Replaces the map extent; an invalid one leaves the view without an extent.
  void SetMapExtent(const TRectD& extent);
  // The map projection (view_projection.h sets it and converts the layers).
  TViewProjection& Projection() { return projection_; }
  const TViewProjection& Projection() const { return projection_; }
  void ClampToMapExtent();
  void SendScaleChanged();
  // What the scale steps (scale_steps.h) remember between calls.
  TScaleMemory& ScaleMemory() { return scale_; }
  // The 3-D view's angles and centre (view_3d.h sets them and projects).
  TView3D& View3D() { return view3D_; }
  const TView3D& View3D() const { return view3D_; }

  // --- drawing ---
  // The off-screen bitmaps (off_screen.h sizes, makes and clears them).
  TOffScreen& OffScreen() { return offScreen_; }
  // Made at its current size on first use.
  const QImage& HideBitmap() const;
  // Null until a semi-transparent layer draws (MakeOverlay); then of the off-screen size.
  const QImage& OverlayBitmap() const { return offScreen_.overlayBitmap; }
  // What a host widget shows: the part of the off-screen bitmap under the window.
  const QImage& WindowImage() const { return offScreen_.windowImage; }
  PvSize HideSize() const { return {offScreen_.hideWidth, offScreen_.hideHeight}; }
  bool IsDirty() const { return dirty_; }
  void MarkDirty() { dirty_ = true; }
  // Brings the window up to date: a copy from the off-screen bitmap when it
  // holds the window's area and nothing changed, else a render of every layer.
  void FullDraw();
  // Clears the off-screen bitmap and renders everything anew.
  void FullReDraw();
  // The state of a copy rendering anew (copy_screen.h).
  TCopyState& Copy() { return copy_; }
  // The window's size and area as last seen by CheckViewSize.
  TWindowTrack& WindowTrack() { return track_; }
  void SetFinalMapFunction(PvFinalMapFn callback) { finalMapCallback_ = callback; }
  // A pan with the size factor exactly 1 is running: blits copy what the
  // off-screen bitmap holds and fill the rest with the background.
  void SetPanning(bool on) { panning_ = on; }
  bool IsPanning() const { return panning_; }
  TBusyCursor& Busy() { return busy_; }

  // --- host handlers and the mouse ---
  // The kernel's paint handler; true when the host's own handler is to run afterwards.
  bool OnPaint(QObject* sender);
  // What the mouse handlers (mouse_tool.h, mouse_keys.h) remember between events.
  TMouseState& Mouse() { return mouse_; }
  const TMouseState& Mouse() const { return mouse_; }

  const ResourceBitmaps& Bitmaps() const { return resourceBitmaps_; }
  // Scratch bytes of the WKB exchange: the host's input is copied here, and a
  // written geometry stays here until the next WKB call on this view.
  std::vector<uint8_t>& WkbBuffer() { return wkbBuffer_; }

 private:
  TMapView() = default;
  void Init();
  void SetDefaults();
  void FindWheelControl();
  void HookHostHandlers();
  void UnhookHostHandlers();

  friend class HostBinding;

  std::unique_ptr<HostBinding> binding_;
  // The layer list with the current and the edit layer.
  std::vector<std::unique_ptr<TLayer>> layers_;
  int32_t currentLayer_ = -1;
  int32_t editLayerIndex_ = -1;
  int32_t layerCounter_ = 0;
  // The transforms and the extents.
  bool noExtent_ = true;
  TRectD mapExtent_ = EmptyRectD();
  TRectD fullMapRect_ = EmptyRectD();
  TViewTransform transform_;
  TViewTransform hideTransform_;
};

}  // namespace polvex
