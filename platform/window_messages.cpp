/*
 * Keeps one process-wide registry from handles to a context object and a shared handler, guarded
 * by one mutex. MessageReceiver adds its entry on construction and removes it on destruction.
 * SendNotifyMessage and PostMessage both go through Deliver, which either calls the handler at
 * once or queues a call to the context's thread through Qt. A queued call looks the handle up
 * again when it runs, so a receiver removed in between gets nothing.
 */
#include "platform/window_messages.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {
namespace {

struct Receiver {
  QObject* context;
  std::shared_ptr<const MessageHandler> handler;
};

class Registry {
 public:
  static Registry& Instance() {
    static Registry registry;
    return registry;
  }

  WindowHandle Add(QObject* context, MessageHandler handler) {
    std::lock_guard lock(mutex_);
    // Pre-increment makes the first handle 1, so None (0) is never issued, and the counter only
    // grows.
    const auto handle = static_cast<WindowHandle>(++lastHandle_);
    receivers_.emplace(handle, Receiver{context, std::make_shared<const MessageHandler>(std::move(handler))});
    return handle;
  }

  void Remove(WindowHandle handle) {
    std::lock_guard lock(mutex_);
    receivers_.erase(handle);
  }

  // The returned copy keeps the handler alive through a call even if Remove erases the entry
  // meanwhile.
  std::shared_ptr<const MessageHandler> HandlerOf(WindowHandle handle) {
    std::lock_guard lock(mutex_);
    const auto it = receivers_.find(handle);
    return it == receivers_.end() ? nullptr : it->second.handler;
  }

  // Runs the handler now when the caller is on the receiver's thread and may
  // do so; otherwise queues the message to that thread.
  bool Deliver(WindowHandle target, unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
               bool mayRunNow) {
    std::shared_ptr<const MessageHandler> handler;
    {
      std::lock_guard lock(mutex_);
      const auto it = receivers_.find(target);
      if (it == receivers_.end()) return false;
      if (!mayRunNow || it->second.context->thread() != QThread::currentThread()) {
        // Posting under the lock: the receiver cannot be unregistered, and so
        // its context cannot go away, while the event is being posted.
        QMetaObject::invokeMethod(
            it->second.context,
            [this, target, message, wParam, lParam] {
              if (const auto queuedHandler = HandlerOf(target)) (*queuedHandler)(message, wParam, lParam);
            },
            Qt::QueuedConnection);
        return true;
      }
      // Copied out so the handler runs after the lock is released; the mutex is not recursive, so
      // a handler that sends, posts or registers would otherwise deadlock.
      handler = it->second.handler;
    }
    (*handler)(message, wParam, lParam);
    return true;
  }

 private:
  std::mutex mutex_;
  std::uint64_t lastHandle_ = 0;
  std::unordered_map<WindowHandle, Receiver> receivers_;
};

}  // namespace

bool SendNotifyMessage(WindowHandle target, unsigned message, std::uintptr_t wParam,
                       std::intptr_t lParam) {
  return Registry::Instance().Deliver(target, message, wParam, lParam, true);
}

bool PostMessage(WindowHandle target, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  return Registry::Instance().Deliver(target, message, wParam, lParam, false);
}

MessageReceiver::MessageReceiver(QObject* context, MessageHandler handler)
    : handle_(Registry::Instance().Add(context, std::move(handler))) {}

MessageReceiver::~MessageReceiver() { Registry::Instance().Remove(handle_); }

}  // namespace platform
