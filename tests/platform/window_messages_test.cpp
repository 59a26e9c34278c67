/*
 * Checks how the platform message calls deliver to a MessageReceiver bound to a QObject. The
 * fixture records each call to the receiver, together with the thread it ran on. A send made on
 * the window's own thread runs at once. A post, or a send from another thread, waits until
 * QCoreApplication::processEvents runs it on the window's thread, and such messages keep their
 * order. A handle whose receiver has been destroyed loses its queued messages and refuses new
 * ones.
 */
#include "platform/window_messages.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <memory>
#include <thread>
#include <vector>

namespace {

using platform::WM_USER;

// One call to the receiver, together with the thread it ran on, so that a test can check where it
// ran.
struct Received {
  unsigned message;
  std::uintptr_t wParam;
  std::intptr_t lParam;
  QThread* thread;
};

class WindowMessagesTest : public ::testing::Test {
 protected:
  // This is declared before receiver_, so it is built first and destroyed last, and the receiver
  // is given a window that exists.
  QObject window_;
  std::vector<Received> received_;
  platform::MessageReceiver receiver_{&window_, [this](unsigned message, std::uintptr_t wParam,
                                                       std::intptr_t lParam) {
                                        received_.push_back({message, wParam, lParam, QThread::currentThread()});
                                        // The tests never look at this result.
                                        return std::intptr_t{0};
                                      }};
};

TEST_F(WindowMessagesTest, SentOnTheWindowThreadRunsAtOncePostedWaitsForTheLoop) {
  EXPECT_TRUE(platform::PostMessage(receiver_.Handle(), WM_USER + 1, 0, 0));
  // -2 wraps to a large unsigned value. Casting it back to intptr_t gives -2 again, which shows
  // the value passes through unchanged.
  EXPECT_TRUE(platform::SendNotifyMessage(receiver_.Handle(), WM_USER + 75, static_cast<std::uintptr_t>(-2), 11));
  // The post was made first but still waits for the event loop, so only the send has arrived here.
  ASSERT_EQ(received_.size(), 1u);
  EXPECT_EQ(received_[0].message, WM_USER + 75);
  EXPECT_EQ(static_cast<std::intptr_t>(received_[0].wParam), -2);
  EXPECT_EQ(received_[0].lParam, 11);

  QCoreApplication::processEvents();
  ASSERT_EQ(received_.size(), 2u);
  EXPECT_EQ(received_[1].message, WM_USER + 1);
}

TEST_F(WindowMessagesTest, SentFromAnotherThreadRunsOnTheWindowThreadInOrder) {
  // Only the handle is copied into the thread, so the worker never touches the fixture.
  std::thread worker([handle = receiver_.Handle()] {
    for (int i = 1; i <= 3; ++i) platform::SendNotifyMessage(handle, WM_USER + 10, static_cast<std::uintptr_t>(i), 0);
  });
  // After join, all three sends have returned without running the handler.
  worker.join();
  EXPECT_TRUE(received_.empty()) << "nothing runs on the sending thread";

  // All three queued sends run here on the test thread, in the order they were sent, so wParam
  // comes out as 1, 2, 3.
  QCoreApplication::processEvents();
  ASSERT_EQ(received_.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(received_[i].wParam, static_cast<std::uintptr_t>(i + 1));
    EXPECT_EQ(received_[i].thread, QThread::currentThread());
  }
}

TEST_F(WindowMessagesTest, MessagesToAReceiverThatIsGoneAreDropped) {
  // The None handle has no receiver, so the call returns false.
  EXPECT_FALSE(platform::SendNotifyMessage(platform::WindowHandle::None, WM_USER + 1, 0, 0));

  QObject otherWindow;
  int otherCount = 0;
  auto other = std::make_unique<platform::MessageReceiver>(&otherWindow, [&](unsigned, std::uintptr_t, std::intptr_t) {
    ++otherCount;
    return std::intptr_t{0};
  });
  const platform::WindowHandle otherHandle = other->Handle();
  EXPECT_NE(otherHandle, receiver_.Handle());
  EXPECT_TRUE(platform::PostMessage(otherHandle, WM_USER + 1, 0, 0));
  // Destroying the receiver drops the message it had queued but not yet received.
  other.reset();  // gone before its queued message is delivered
  QCoreApplication::processEvents();
  EXPECT_EQ(otherCount, 0);
  // The old handle stays refused after the receiver is gone.
  EXPECT_FALSE(platform::PostMessage(otherHandle, WM_USER + 1, 0, 0));
}

}  // namespace
