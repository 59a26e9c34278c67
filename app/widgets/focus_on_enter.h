#pragma once
// A control that takes the keyboard focus as soon as the pointer moves onto it.
class QWidget;

namespace pv {

// From now on, the pointer entering the control gives it the focus. The
// watcher belongs to the control.
void TakeFocusOnEnter(QWidget* control);

}  // namespace pv
