#pragma once
// What a view draws for: a host widget (with the control that turns the
// wheel), or a host's image with the client rectangle the host gave; neither
// for a view without a device.
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace polvex {

class TMapView;

struct THostSurface {
  bool noDevice = true;
  bool hostless = false;
  // The host's image was made on a device context rather than a host canvas.
  bool ownsCanvas = false;
  QPointer<QWidget> host;
  QPointer<QWidget> wheel;
  bool wheelGiven = false;
  QImage* image = nullptr;
  // Who sent the paint event being handled.
  QPointer<QObject> paintSender;
  // The client rectangle of a hostless view, once the host set it.
  bool clientRectSet = false;
  int32_t clientLeft = 0, clientTop = 0, clientRight = 0, clientBottom = 0;
};

void SetClientRect(TMapView& view, int32_t left, int32_t top, int32_t right, int32_t bottom);

}  // namespace polvex
