#pragma once
// The program runs once per user. The first start listens on a local socket
// named after the channel "VARNEK_Tavrix" in a folder that only the user may
// enter; a later start connects, writes one message (its arguments joined by
// blanks, or "<BringToFront>") and ends. The text only wakes the first
// instance, which reads and discards it.
#include "platform/window_messages.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace pv {

class TChannelLock;
class TCommandSocket;

inline constexpr char kCommandChannelName[] = "VARNEK_Tavrix";
inline constexpr char kBringToFront[] = "<BringToFront>";
// The most a message may hold; the rest of a longer one is not read.
inline constexpr qint64 kMaxCommandMessage = 64 * 1024;

// The folder of the channel: $XDG_RUNTIME_DIR when it is the user's own and
// closed to others, else /tmp/tavrix-<uid>, made 0700. Empty when neither can
// be used safely.
QString CommandChannelFolder();
QString CommandChannelPath(const QString& folder);

// The message a later start sends: the arguments after the program's name
// joined by single blanks, never quoted; "<BringToFront>" when there are none.
std::string CommandMessage(const QStringList& arguments);

// Sends one message to a first instance listening at the path. Nothing when
// none listens there (no socket, or a socket left by an instance that died).
enum class SendResult { Sent, NoFirstInstance, Failed };
SendResult SendCommandMessage(const QString& socketPath, const std::string& message);

// The first instance's end of the channel. Messages that arrive while the
// program starts are kept; wake-ups (WM_USER+1 posted to the window named at
// StartWakeUps) begin only once start-up has finished, the first at once when
// a message is already waiting.
class TCommandChannel : public QObject {
  Q_OBJECT
 public:
  // Listens at the path; check IsListening().
  explicit TCommandChannel(const QString& socketPath, QObject* parent = nullptr);
  ~TCommandChannel() override;

  bool IsListening() const;
  void StartWakeUps(platform::WindowHandle window);
  void StopWakeUps();
  // The next complete message, or nothing when none waits.
  std::optional<std::string> ReadMessage();

 private:
  void Signal();

  std::deque<std::string> messages_;
  std::unique_ptr<TCommandSocket> socket_;
  platform::WindowHandle wakeTarget_ = platform::WindowHandle::None;
  bool signalled_ = false;
};

// Program entry's decision: either this start is the first (and listens),
// or it has handed its message to the first one.
class TSingleInstance {
 public:
  enum class Role { First, Second, Failed };

  // Takes the channel's lock and checks for a first instance. A second start
  // sends its message here. The lock is held until Listen() or destruction,
  // so two starts at the same moment cannot both become first.
  explicit TSingleInstance(const QStringList& arguments);
  ~TSingleInstance();
  Role role() const { return role_; }
  // For the first instance, once the application object exists: listen and
  // release the lock. Null when listening failed.
  std::unique_ptr<TCommandChannel> Listen();

 private:
  Role role_ = Role::Failed;
  QString path_;
  std::unique_ptr<TChannelLock> lock_;
};

}  // namespace pv
