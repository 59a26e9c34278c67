#pragma once
// The listening end of the program's command channel in plain socket calls
// watched by the event loop (no network module is loaded for it). The bytes
// of a connection, at most a limit, make one message once the peer has
// closed its end, the limit is reached, or the peer kept it open too long.
#include "platform/unique_fd.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

class QSocketNotifier;
class QTimer;

namespace pv {

class TCommandSocket : public QObject {
 public:
  using MessageHandler = std::function<void(std::string)>;

  // Removes a socket file left at the path (the caller found nobody listening
  // there) and listens at it, the socket open to the user alone.
  TCommandSocket(const QByteArray& path, qint64 limit, int peerTimeoutMs, MessageHandler onMessage);
  // Drops the connections still open and removes the socket file.
  ~TCommandSocket() override;
  TCommandSocket(const TCommandSocket&) = delete;
  TCommandSocket& operator=(const TCommandSocket&) = delete;

  bool IsListening() const { return listener_.Get() >= 0; }

 private:
  struct Peer {
    platform::UniqueFd socket;
    QByteArray text;
    QSocketNotifier* readable = nullptr;  // children of the listener, deleted later
    QTimer* timeout = nullptr;
  };

  void Accept();
  // Reads what has arrived, up to the limit; false once the peer is done.
  bool ReadArrived(Peer& peer);
  void Read(int fd);
  void Finish(int fd);
  static void Release(Peer& peer);

  QByteArray path_;
  qint64 limit_;
  int peerTimeoutMs_;
  MessageHandler onMessage_;
  platform::UniqueFd listener_;
  QSocketNotifier* acceptable_ = nullptr;
  std::unordered_map<int, Peer> peers_;
};

}  // namespace pv
