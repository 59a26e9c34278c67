#pragma once
// Fair shares of the tile proxy's places: work of one kind (a map's tiles,
// the downloads from one upstream) holds at most a fixed number of places at
// once, and all kinds together at most a total, except that a kind holding
// no place always gets one, so that no number of busy kinds can shut another
// out. Work beyond its share waits in its kind's own bounded queue; a freed
// place goes to the waiting kind that holds the fewest places (the longest
// waiting among equals).
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace pv {

class TShareGate {
 public:
  using Clock = std::chrono::steady_clock;

  // A place in the gate, given back when it goes; empty when refused.
  class TSlot {
   public:
    TSlot() = default;
    TSlot(TSlot&& other) noexcept;
    TSlot& operator=(TSlot&& other) noexcept;
    ~TSlot();
    TSlot(const TSlot&) = delete;
    TSlot& operator=(const TSlot&) = delete;

    explicit operator bool() const { return gate_ != nullptr; }

   private:
    friend class TShareGate;
    TSlot(TShareGate& gate, std::string key) : gate_(&gate), key_(std::move(key)) {}
    void Release();

    TShareGate* gate_ = nullptr;
    std::string key_;
  };

  // perKey: places one key may hold; total: places of all keys together
  // (beyond it only a key's first place); maxWaiting: requests one key may
  // have waiting. perKey and total are at least 1.
  TShareGate(std::size_t perKey, std::size_t total, std::size_t maxWaiting);
  TShareGate(const TShareGate&) = delete;
  TShareGate& operator=(const TShareGate&) = delete;

  // A place for the key, waiting for one until the deadline; an empty slot
  // when the key's queue is full, the deadline passes or the gate is closed.
  // The gate must outlive the slot.
  TSlot Enter(const std::string& key, Clock::time_point deadline);
  // A place now or none.
  TSlot TryEnter(const std::string& key) { return Enter(key, Clock::time_point::min()); }
  // Wakes every waiter empty-handed and refuses all later requests; places
  // held stay valid until their slots go.
  void Close();

  std::size_t Held(const std::string& key) const;
  std::size_t HeldInAll() const;
  std::size_t Waiting(const std::string& key) const;

 private:
  struct TWaiter {
    std::uint64_t arrival = 0;
    bool granted = false;
  };
  struct TKey {
    std::size_t held = 0;
    std::deque<TWaiter*> waiting;
  };

  bool CanAdmit(const TKey& key) const;
  void Admit(TKey& key);
  // Hands free places to waiters, fewest held first; true when any was served.
  bool ServeWaiters();
  void Forget(const std::string& name);
  void Leave(const std::string& key);

  const std::size_t perKey_;
  const std::size_t total_;
  const std::size_t maxWaiting_;
  mutable std::mutex mutex_;
  std::condition_variable served_;
  std::map<std::string, TKey> keys_;
  std::size_t heldInAll_ = 0;
  std::uint64_t arrivals_ = 0;
  bool closed_ = false;
};

}  // namespace pv
