#pragma once
// What the parts of the kernel below the view (layers, objects, styles) use of
// the view that holds them: its event channel and its error report. Every
// function accepts a null view: events are then dropped and errors shown as a
// message box.
#include <cstdint>
#include <string_view>

namespace polvex {

class TMapView;

// Sends one event through the view's channel (callbacks, queue or nothing).
void SendViewEvent(TMapView* view, int32_t code, intptr_t param);
// Sets the additional event parameter that the host reads with GetAddEventParam.
void SetViewAddEventParam(TMapView* view, int32_t value);
// The view's EventMask option (senders of masked events test it); 0 for a null view.
int32_t ViewEventMask(const TMapView* view);
// The view's error report: EV_ERROR with the text while the host wants errors
// as events, else a message box. Texts are Windows-1251. Returns the button pressed
// (the platform message-box codes; IDOK when sent as an event).
int ShowViewError(TMapView* view, std::string_view text, std::string_view caption, unsigned flags);

}  // namespace polvex
