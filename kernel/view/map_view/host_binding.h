#pragma once
// Binds a view to its host widget: an event filter on the host (mouse and
// paint) and on the wheel control (wheel). The filter runs the kernel's
// handler first and lets the event through to the widget's own handler when
// the kernel chains to it. Destroying the binding removes the filters and
// gives the host back its mouse-tracking setting.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace polvex {

class TMapView;

class HostBinding final : public QObject {
 public:
  HostBinding(TMapView& view, QWidget* host, QWidget* wheel);
  ~HostBinding() override;
  HostBinding(const HostBinding&) = delete;
  HostBinding& operator=(const HostBinding&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool FilterHostEvent(QEvent* event);
  bool FilterWheelEvent(QEvent* event);

  TMapView& view_;
  QPointer<QWidget> host_;
  QPointer<QWidget> wheel_;
  bool hostTrackedMouse_ = false;
};

// Qt's mouse state as the kernel's handlers take it.
int32_t KernelButton(Qt::MouseButton button);
int32_t KernelShift(Qt::KeyboardModifiers modifiers, Qt::MouseButtons held);

}  // namespace polvex
