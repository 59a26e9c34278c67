/*
 * Decides at start-up whether this process is the user's first instance and carries later starts'
 * messages to it. TSingleInstance takes a file lock and then tries to send. A send that finds no
 * listener makes this start the first one, and it keeps the lock until Listen has created the
 * TCommandChannel. The channel queues each message the socket delivers and posts a wake-up to the
 * window given at StartWakeUps, remembering one that came before any window was set.
 */
#include "app/startup/single_instance.h"

#include "app/startup/channel_lock.h"
#include "app/startup/command_socket.h"

#include "platform/cp1251.h"
#include "platform/unique_fd.h"

#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace pv {
namespace {

constexpr int kPeerTimeoutMs = 5000;
constexpr int kLockTimeoutMs = 10000;

// A folder of this user that nobody else may enter, not a symbolic link.
bool IsPrivateFolder(const QByteArray& folder) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link fails the directory check. All of the group
  // and other mode bits must be clear.
  return ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 077) == 0;
}

}  // namespace

QString CommandChannelFolder() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && IsPrivateFolder(runtime)) return QFile::decodeName(runtime);
  const QByteArray fallback = "/tmp/tavrix-" + QByteArray::number(::getuid());
  // An existing fallback folder is accepted here and then checked like any other, so one made by
  // another user or with wider rights is refused.
  if (::mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST) return {};
  return IsPrivateFolder(fallback) ? QFile::decodeName(fallback) : QString();
}

QString CommandChannelPath(const QString& folder) {
  return folder + '/' + QLatin1String(kCommandChannelName);
}

std::string CommandMessage(const QStringList& arguments) {
  const std::string joined = platform::ToCp1251(arguments.join(' '));
  // The arguments are joined without quoting, so x and "y z" give x y z.
  return joined.empty() ? std::string(kBringToFront) : joined;
}

SendResult SendCommandMessage(const QString& socketPath, const std::string& message) {
  const QByteArray path = QFile::encodeName(socketPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating zero must fit in sun_path; the zeroed address supplies that zero.
  if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) return SendResult::Failed;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

  const platform::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.IsOpen()) return SendResult::Failed;
  // A first instance that hangs must not hang this start as well.
  const timeval timeout{kPeerTimeoutMs / 1000, 0};
  ::setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // No socket, or one that an instance which died left behind.
    if (errno == ENOENT || errno == ECONNREFUSED) return SendResult::NoFirstInstance;
    return SendResult::Failed;
  }
  std::string_view rest = message;
  while (!rest.empty()) {
    // MSG_NOSIGNAL makes a closed peer an EPIPE error rather than a SIGPIPE. A short send loops on
    // the remainder.
    const ssize_t sent = ::send(socket.Get(), rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return SendResult::Failed;
    }
    // Once everything is sent, shutting the write side marks the end of the message for the
    // reader.
    rest.remove_prefix(static_cast<size_t>(sent));
  }
  ::shutdown(socket.Get(), SHUT_WR);
  return SendResult::Sent;
}

// ---------------------------------------------------------------------------

TCommandChannel::TCommandChannel(const QString& socketPath, QObject* parent)
    : QObject(parent),
      socket_(std::make_unique<TCommandSocket>(QFile::encodeName(socketPath), kMaxCommandMessage, kPeerTimeoutMs,
                                               [this](std::string message) {
                                                 messages_.push_back(std::move(message));
                                                 // The message stays queued until ReadMessage takes
                                                 // it.
                                                 Signal();
                                               })) {}

TCommandChannel::~TCommandChannel() = default;

bool TCommandChannel::IsListening() const { return socket_->IsListening(); }

void TCommandChannel::Signal() {
  // Before a window is known only a flag is kept, so several early messages give one wake-up
  // later.
  if (wakeTarget_ == platform::WindowHandle::None) {
    signalled_ = true;
    return;
  }
  signalled_ = false;
  platform::PostMessage(wakeTarget_, platform::WM_USER + 1, 0, 0);
}

void TCommandChannel::StartWakeUps(platform::WindowHandle window) {
  wakeTarget_ = window;
  // A message that arrived during start-up gives one immediate post.
  if (signalled_) Signal();
}

void TCommandChannel::StopWakeUps() { wakeTarget_ = platform::WindowHandle::None; }

std::optional<std::string> TCommandChannel::ReadMessage() {
  if (messages_.empty()) return std::nullopt;
  std::string message = std::move(messages_.front());
  messages_.pop_front();
  return message;
}

// ---------------------------------------------------------------------------

TSingleInstance::TSingleInstance(const QStringList& arguments) {
  const QString folder = CommandChannelFolder();
  if (folder.isEmpty()) return;
  path_ = CommandChannelPath(folder);
  lock_ = std::make_unique<TChannelLock>(path_ + QStringLiteral(".lock"));
  // When the lock cannot be taken in time, the role stays Failed.
  if (!lock_->TryLock(kLockTimeoutMs)) return;
  switch (SendCommandMessage(path_, CommandMessage(arguments))) {
    case SendResult::Sent:
      role_ = Role::Second;
      lock_->Unlock();
      break;
    case SendResult::NoFirstInstance:
      role_ = Role::First;
      // The lock stays held until Listen, so a start at the same moment waits instead of also
      // becoming first.
      break;
    case SendResult::Failed:
      lock_->Unlock();
      break;
  }
}

TSingleInstance::~TSingleInstance() = default;

std::unique_ptr<TCommandChannel> TSingleInstance::Listen() {
  if (role_ != Role::First) return nullptr;
  auto channel = std::make_unique<TCommandChannel>(path_);
  // The lock is released only after the socket has tried to bind, whether or not listening
  // succeeded.
  lock_->Unlock();
  if (!channel->IsListening()) return nullptr;
  return channel;
}

}  // namespace pv
