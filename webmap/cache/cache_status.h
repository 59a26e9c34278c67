#pragma once
// The tile cache's status messages (WM_USER+75) to the tile-engine status
// window, sent without waiting while the status window asks for them.
#include <cstdint>

namespace pv {

inline constexpr unsigned kStatusMessage = 0x0400 + 75;  // WM_USER + 75

enum TCacheStatus : int {
  csReadStart = 3,
  csReadEnd = 4,
  csWriteStart = 5,
  csWriteEnd = 6,
  csEvictStart = 7,
  csEvictEnd = 8,
  csCacheSize = -1,
};

// To StatusWnd while NotifyStatus is set; nothing otherwise.
void SendCacheStatus(int wParam, std::intptr_t lParam = 0);
// csCacheSize with the size in bytes.
void SendCacheSize(std::int64_t bytes);

// Sends the start code now and the end code when the scope ends, also when
// the scope is left by an exception.
class TCacheStatusScope {
 public:
  TCacheStatusScope(int startCode, int endCode) : endCode_(endCode) { SendCacheStatus(startCode); }
  ~TCacheStatusScope() { SendCacheStatus(endCode_); }
  TCacheStatusScope(const TCacheStatusScope&) = delete;
  TCacheStatusScope& operator=(const TCacheStatusScope&) = delete;

 private:
  int endCode_;
};

}  // namespace pv
