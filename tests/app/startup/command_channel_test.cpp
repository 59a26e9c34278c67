/*
 * Tests the single-instance parts. CommandMessage makes the text a later start sends.
 * TCommandChannel listens on a local socket at CommandChannelPath and queues what
 * SendCommandMessage delivers. CommandChannelFolder picks the folder for that socket. ReadMessage
 * can read the queue at any time. StartWakeUps makes arrivals post a wake-up to the given window,
 * and StopWakeUps ends that. A socket file with nobody listening counts as no first instance, and
 * a new channel takes it over.
 */
#include "app/startup/single_instance.h"

#include <gtest/gtest.h>

#include "support/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

namespace {

using pv::SendResult;

using pv::test::RunUntil;

// What a killed first instance leaves: a socket file nobody listens on.
void LeaveStaleSocket(const QString& path) {
  // The socket is bound, listened on and closed without unlink, so its file stays but nobody
  // accepts on it. SendCommandMessage finds this after a first instance is killed.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray name = path.toLocal8Bit();
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ::listen(fd, 1);
  ::close(fd);
}

TEST(CommandMessage, JoinsTheParametersWithBlanksOrAsksToComeToTheFront) {
  struct Case {
    QStringList parameters;
    std::string expected;
  };
  // No parameters, or one empty parameter, ask for <BringToFront>. Parameters are joined by single
  // blanks without quoting, so "b c" can no longer be told from two parameters. The five-letter
  // Cyrillic word comes out as five bytes, one per letter.
  for (const Case& c : {Case{{}, "<BringToFront>"},
                        {{"a", "b c", "d"}, "a b c d"},
                        {{"--admin"}, "--admin"},
                        {{""}, "<BringToFront>"},
                        {{"Тавры"}, "\xD2\xE0\xE2\xF0\xFB"}}) {
    EXPECT_EQ(pv::CommandMessage(c.parameters), c.expected) << c.parameters.join('|').toStdString();
  }
}

class CommandChannelTest : public ::testing::Test {
 protected:
  QString SocketPath() const { return pv::CommandChannelPath(folder_.path()); }
  QTemporaryDir folder_;
};

TEST_F(CommandChannelTest, MessagesWaitUntilWakeUpsStartThenOneWakeUpDrainsThemAll) {
  pv::TCommandChannel channel(SocketPath());
  ASSERT_TRUE(channel.IsListening());
  int wakeUps = 0;
  QObject window;
  platform::MessageReceiver receiver(&window, [&](unsigned message, std::uintptr_t, std::intptr_t) {
    // Counts only WM_USER + 1, the wake-up the channel posts.
    if (message == platform::WM_USER + 1) ++wakeUps;
    return std::intptr_t{0};
  });

  const std::string texts[] = {"<BringToFront>", "a b c d", "x"};
  for (const std::string& text : texts) EXPECT_EQ(pv::SendCommandMessage(SocketPath(), text), SendResult::Sent);
  // Received while the program still starts: kept, nobody woken.
  std::vector<std::string> received;
  // RunUntil runs the event loop until the lambda is true. All three messages must arrive in
  // order, and none of them may wake the window.
  ASSERT_TRUE(RunUntil([&] {
    while (auto message = channel.ReadMessage()) received.push_back(*message);
    return received.size() == 3;
  }));
  EXPECT_EQ(received, std::vector<std::string>(std::begin(texts), std::end(texts)));
  EXPECT_EQ(wakeUps, 0);

  // Start-up over: the signal that came meanwhile wakes the window once.
  channel.StartWakeUps(receiver.Handle());
  QCoreApplication::processEvents();
  // One wake-up covers everything that came before StartWakeUps, not one per message.
  EXPECT_EQ(wakeUps, 1);
  EXPECT_EQ(pv::SendCommandMessage(SocketPath(), "again"), SendResult::Sent);
  ASSERT_TRUE(RunUntil([&] { return wakeUps == 2; }));
  EXPECT_EQ(channel.ReadMessage(), std::optional<std::string>("again"));
  // Each later arrival wakes the window once. After the queue is read empty, ReadMessage gives
  // nullopt.
  EXPECT_EQ(channel.ReadMessage(), std::nullopt);

  channel.StopWakeUps();
  EXPECT_EQ(pv::SendCommandMessage(SocketPath(), "late"), SendResult::Sent);
  ASSERT_TRUE(RunUntil([&] { return channel.ReadMessage().has_value(); }));
  QCoreApplication::processEvents();
  // After StopWakeUps, messages still arrive and are read, but the count stays at 2.
  EXPECT_EQ(wakeUps, 2);
}

TEST_F(CommandChannelTest, ALongMessageIsCut) {
  pv::TCommandChannel channel(SocketPath());
  const std::string huge(3 * pv::kMaxCommandMessage, 'a');
  EXPECT_EQ(pv::SendCommandMessage(SocketPath(), huge), SendResult::Sent);
  std::optional<std::string> message;
  ASSERT_TRUE(RunUntil([&] { return (message = channel.ReadMessage()).has_value(); }));
  // Sending a text three times the limit still reports Sent, and the channel keeps
  // kMaxCommandMessage bytes of it.
  EXPECT_EQ(message->size(), static_cast<size_t>(pv::kMaxCommandMessage));
}

TEST_F(CommandChannelTest, AStaleSocketIsNoFirstInstanceAndIsTakenOver) {
  // Both a missing socket file and a stale one give NoFirstInstance. A new channel then listens on
  // the stale path, and closing it removes the file.
  EXPECT_EQ(pv::SendCommandMessage(SocketPath(), "x"), SendResult::NoFirstInstance);
  LeaveStaleSocket(SocketPath());
  ASSERT_TRUE(QFileInfo::exists(SocketPath()));
  EXPECT_EQ(pv::SendCommandMessage(SocketPath(), "x"), SendResult::NoFirstInstance);
  {
    pv::TCommandChannel channel(SocketPath());
    EXPECT_TRUE(channel.IsListening());
    EXPECT_EQ(pv::SendCommandMessage(SocketPath(), "x"), SendResult::Sent);
  }
  EXPECT_FALSE(QFileInfo::exists(SocketPath())) << "a closed channel leaves no socket";
}

TEST(CommandChannelFolder, IsTheUsersOwnClosedFolder) {
  const QByteArray original = qgetenv("XDG_RUNTIME_DIR");
  QTemporaryDir runtime;
  ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
  qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
  EXPECT_EQ(pv::CommandChannelFolder(), runtime.path());
  // A runtime folder that others may enter is not used.
  ::chmod(QFile::encodeName(runtime.path()).constData(), 0755);
  const QString fallback = pv::CommandChannelFolder();
  EXPECT_EQ(fallback, QStringLiteral("/tmp/tavrix-%1").arg(::getuid()));
  EXPECT_EQ(QFileInfo(fallback).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), 0);
  // Restores the caller's XDG_RUNTIME_DIR for the tests after this one.
  qputenv("XDG_RUNTIME_DIR", original);
}

}  // namespace
