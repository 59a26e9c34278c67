#pragma once
// Small effects of the program's windows.
class QLabel;
class QWidget;

namespace pv {

// Fades the window in from fully transparent to opaque in 255 steps of the
// given milliseconds each, without blocking: the animation runs on the
// window thread's event loop and ends with the window opaque.
void FadeInForm(QWidget* form, int millisecondsPerStep);
// Whether the platform shows window opacity (the off-screen one does not).
bool WindowOpacitySupported();

// Draws the label's text without anti-aliasing (hard edges against a
// transparent colour).
void SetLabelFontNonAntialiased(QLabel* label);

// The desktop has no switch for smooth list scrolling: always off, and
// switching it does nothing.
bool GetListBoxSmoothScrolling();
void SetListBoxSmoothScrolling(bool on);

}  // namespace pv
