/*
 * Checks the lock that TChannelLock takes on a file path. Two objects on one path exclude each
 * other even in one process, and the waiting one gets the lock only after the holder unlocks. A
 * lock held by a process killed with SIGKILL is free once that process is reaped, and a path in a
 * missing folder can never be locked.
 */
#include "app/startup/channel_lock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(ChannelLock, OneHolderAtATimeAndTheNextGetsItOnceItIsLetGo) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("channel.lock"));
  pv::TChannelLock first(path);
  pv::TChannelLock second(path);
  ASSERT_TRUE(first.TryLock(0));
  EXPECT_FALSE(second.TryLock(30)) << "taken by the first";
  first.Unlock();
  EXPECT_TRUE(second.TryLock(0));
  EXPECT_FALSE(first.TryLock(0)) << "now taken by the second";
}

TEST(ChannelLock, ALockOfAnEndedProcessIsFree) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("channel.lock"));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child takes the lock and tells the parent by one pipe byte whether it succeeded, then
  // waits to be killed. _exit keeps the child from running the test framework's exit handlers.
  if (child == 0) {
    pv::TChannelLock held(path);
    const char mark = held.TryLock(0) ? '1' : '0';
    if (::write(ready[1], &mark, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char mark = 0;
  ASSERT_EQ(::read(ready[0], &mark, 1), 1);
  ASSERT_EQ(mark, '1');
  pv::TChannelLock mine(path);
  EXPECT_FALSE(mine.TryLock(0)) << "held by the running child";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  EXPECT_TRUE(mine.TryLock(0)) << "the killed child left no lock behind";
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(ChannelLock, AFolderThatDoesNotExistGivesNoLock) {
  QTemporaryDir folder;
  pv::TChannelLock lock(folder.filePath(QStringLiteral("missing/channel.lock")));
  EXPECT_FALSE(lock.TryLock(0));
}

}  // namespace
