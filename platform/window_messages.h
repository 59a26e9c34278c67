#pragma once
// Window messages (WM_USER + N) between the parts of a program, the way a
// Windows program posts them or sends them without waiting.
//
// A receiver registers a handler under a handle; the handler runs on the
// thread of the receiver's context object (its window thread).
// - SendNotifyMessage: on the receiver's thread the handler runs at once,
//   before the call returns; from any other thread the message is queued to
//   the receiver's thread.
// - PostMessage: always queued, also on the receiver's own thread.
// A queued message whose receiver is gone by the time it is delivered is
// dropped. Handles are never reused.
#include <cstdint>
#include <functional>

class QObject;

namespace platform {

enum class WindowHandle : std::uint64_t { None = 0 };

inline constexpr unsigned WM_USER = 0x0400;

using MessageHandler = std::function<std::intptr_t(unsigned message, std::uintptr_t wParam,
                                                   std::intptr_t lParam)>;

// False when the handle names no registered receiver (the message is dropped).
bool SendNotifyMessage(WindowHandle target, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam);
bool PostMessage(WindowHandle target, unsigned message, std::uintptr_t wParam,
                 std::intptr_t lParam);

// Registration for the lifetime of this object. The context decides the
// thread the handler runs on; the receiver must not outlive it.
class MessageReceiver {
 public:
  MessageReceiver(QObject* context, MessageHandler handler);
  ~MessageReceiver();
  MessageReceiver(const MessageReceiver&) = delete;
  MessageReceiver& operator=(const MessageReceiver&) = delete;

  WindowHandle Handle() const { return handle_; }

 private:
  WindowHandle handle_;
};

}  // namespace platform
