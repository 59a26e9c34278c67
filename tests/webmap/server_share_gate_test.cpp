// The tile proxy's fair places: shares per key and in all, a first place for
// every key whatever the others hold, bounded queues that give freed places
// to the key holding fewest, and waits that end at their deadline or on close.
#include "webmap/server/share_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

using pv::TShareGate;
using namespace std::chrono_literals;

// A generous bound for what must happen promptly: a hang guard, not a measurement.
constexpr auto kHangGuard = 10s;

// Enters in the background; `got` becomes 1 with a place, -1 without.
class Waiter {
 public:
  Waiter(TShareGate& gate, const char* key, std::chrono::milliseconds wait = kHangGuard)
      : thread_([this, &gate, key, wait] {
          slot_ = gate.Enter(key, TShareGate::Clock::now() + wait);
          got_.store(slot_ ? 1 : -1);
        }) {}
  ~Waiter() { Join(); }

  int Got() const { return got_.load(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  void Leave() {
    Join();
    slot_ = {};
  }

 private:
  TShareGate::TSlot slot_;
  std::atomic<int> got_{0};
  std::thread thread_;
};

void WaitUntil(const std::function<bool()>& done) {
  for (const auto give_up = std::chrono::steady_clock::now() + kHangGuard;
       !done() && std::chrono::steady_clock::now() < give_up;)
    std::this_thread::sleep_for(1ms);
}

TEST(ServerShares, EveryKeyGetsAFirstPlaceWhateverTheOthersHold) {
  TShareGate gate(2, 3, 4);
  std::vector<TShareGate::TSlot> held;
  for (const char* key : {"a", "a", "b"}) held.push_back(gate.TryEnter(key));
  for (const auto& slot : held) EXPECT_TRUE(slot);
  EXPECT_FALSE(gate.TryEnter("a")) << "a third place for one key";
  EXPECT_FALSE(gate.TryEnter("b")) << "a second place beyond the total";
  // A key holding nothing is let in beyond the total, once.
  held.push_back(gate.TryEnter("c"));
  EXPECT_TRUE(held.back());
  EXPECT_FALSE(gate.TryEnter("c"));
  EXPECT_EQ(gate.HeldInAll(), 4u);

  // A place goes back when its slot goes, also after a move.
  TShareGate::TSlot moved = std::move(held[0]);
  EXPECT_FALSE(held[0]);
  EXPECT_EQ(gate.Held("a"), 2u);
  moved = {};
  EXPECT_EQ(gate.Held("a"), 1u);
  held.clear();
  EXPECT_EQ(gate.HeldInAll(), 0u);
  EXPECT_EQ(gate.Held("c"), 0u);
}

TEST(ServerShares, AFreedPlaceGoesToTheWaitingKeyThatHoldsFewest) {
  TShareGate gate(3, 4, 4);
  std::vector<TShareGate::TSlot> held;
  for (const char* key : {"a", "a", "a", "b"}) held.push_back(gate.TryEnter(key));
  // Both wait: a is at its share, and b finds the total used up.
  Waiter firstOfA(gate, "a");
  WaitUntil([&] { return gate.Waiting("a") == 1; });
  Waiter firstOfB(gate, "b");
  WaitUntil([&] { return gate.Waiting("b") == 1; });

  held[0] = {};  // one of a's: a holds 2, b holds 1
  WaitUntil([&] { return firstOfB.Got() != 0; });
  EXPECT_EQ(firstOfB.Got(), 1) << "b holds fewer and goes first, though a came first";
  EXPECT_EQ(firstOfA.Got(), 0);
  held[1] = {};
  WaitUntil([&] { return firstOfA.Got() != 0; });
  EXPECT_EQ(firstOfA.Got(), 1);
  EXPECT_EQ(gate.HeldInAll(), 4u);
}

TEST(ServerShares, WaitsEndAtTheirDeadlineOnCloseOrAtAFullQueue) {
  TShareGate gate(1, 1, 2);
  TShareGate::TSlot held = gate.TryEnter("a");
  Waiter late(gate, "a", 50ms);
  late.Join();
  EXPECT_EQ(late.Got(), -1) << "no place came free before the deadline";
  EXPECT_EQ(gate.Waiting("a"), 0u);

  Waiter first(gate, "a"), second(gate, "a");
  WaitUntil([&] { return gate.Waiting("a") == 2; });
  Waiter third(gate, "a");
  third.Join();
  EXPECT_EQ(third.Got(), -1) << "the queue holds two";

  gate.Close();
  first.Join();
  second.Join();
  EXPECT_EQ(first.Got(), -1);
  EXPECT_EQ(second.Got(), -1);
  EXPECT_FALSE(gate.TryEnter("b")) << "a closed gate lets nobody in";
  EXPECT_EQ(gate.Held("a"), 1u) << "the place held before stays held";
}

}  // namespace
