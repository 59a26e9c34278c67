/*
 * Forwards cache status codes to the status window with SendNotifyMessage, which does not wait for
 * the window, and only while notifications are on and a window is set.
 */
#include "webmap/cache/cache_status.h"

#include "webmap/settings/globals.h"

namespace pv {

static_assert(kStatusMessage == platform::WM_USER + 75);

void SendCacheStatus(int wParam, std::intptr_t lParam) {
  if (!NotifyStatus) return;
  const platform::WindowHandle target = StatusWnd;
  if (target == platform::WindowHandle::None) return;
  // wParam is sign-extended, so csCacheSize (-1) arrives with all bits set.
  platform::SendNotifyMessage(target, kStatusMessage, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(wParam)),
                              lParam);
}

void SendCacheSize(std::int64_t bytes) {
  // The message's parameter is 64 bits wide: sizes past 2 GiB arrive whole.
  static_assert(sizeof(std::intptr_t) >= sizeof(std::int64_t));
  SendCacheStatus(csCacheSize, static_cast<std::intptr_t>(bytes));
}

}  // namespace pv
