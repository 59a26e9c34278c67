#pragma once
// The tile engine's status window of the administrator mode: four lamps for
// cache reads, downloads, cache writes and cache eviction, the cache size and
// the last level, fed by the status messages (WM_USER+75).
#include "platform/window_messages.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

class QLineEdit;

namespace pv {

class TStatusLamp;

class TfrmStatus : public QWidget {
  Q_OBJECT
 public:
  static constexpr QPoint kPosition{700, 0};
  // The lamps from the top.
  enum Lamp { ledCacheRead, ledInet, ledCacheWrite, ledCacheClear };
  static constexpr QRgb kIdleColour = qRgb(192, 192, 192);

  explicit TfrmStatus(QWidget* owner = nullptr);
  ~TfrmStatus() override;

  // The receiver of the status messages (made StatusWnd by the start-up).
  platform::WindowHandle Handle() const { return handle_; }
  std::intptr_t OnStatusMessage(std::uintptr_t wParam, std::intptr_t lParam);

  QRgb LampColour(Lamp lamp) const;
  QWidget* LampWidget(Lamp lamp) const;
  QLineEdit* SizeBox() const { return eSize; }
  QLineEdit* LevelBox() const { return eLevel; }

 private:
  void Light(Lamp lamp, QRgb colour);

  std::array<TStatusLamp*, 4> lamps_{};
  QLineEdit* eSize = nullptr;
  QLineEdit* eLevel = nullptr;
  int downloads_ = 0;
  int writes_ = 0;
  std::unique_ptr<platform::MessageReceiver> receiver_;
  platform::WindowHandle handle_;
};

// The size box's text for a cache of `bytes`: megabytes with at most one
// decimal (tenths rounded half to even), with the process's separator.
QString CacheSizeText(std::int64_t bytes);

}  // namespace pv
