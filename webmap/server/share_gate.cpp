/*
 * Implements the gate with one mutex guarding the key map, the global count and the arrival
 * counter. A slot's destructor calls Leave, which lowers the counts, hands freed places to waiters
 * and wakes them through one condition variable. Enter admits at once when the key has an empty
 * queue and room; otherwise it queues a waiter on its own stack, which ServeWaiters marks granted.
 * A key is erased once it holds nothing and has no waiter.
 */
#include "webmap/server/share_gate.h"

#include <algorithm>
#include <utility>

namespace pv {

TShareGate::TSlot::TSlot(TSlot&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), key_(std::move(other.key_)) {}

TShareGate::TSlot& TShareGate::TSlot::operator=(TSlot&& other) noexcept {
  if (this != &other) {
    // Gives back the place this slot held before taking over the other's.
    Release();
    gate_ = std::exchange(other.gate_, nullptr);
    key_ = std::move(other.key_);
  }
  return *this;
}

TShareGate::TSlot::~TSlot() { Release(); }

void TShareGate::TSlot::Release() {
  if (TShareGate* gate = std::exchange(gate_, nullptr)) gate->Leave(key_);
}

TShareGate::TShareGate(std::size_t perKey, std::size_t total, std::size_t maxWaiting)
    : perKey_(std::max<std::size_t>(perKey, 1)), total_(std::max<std::size_t>(total, 1)), maxWaiting_(maxWaiting) {}

bool TShareGate::CanAdmit(const TKey& key) const {
  // A key holding nothing always passes, even at the total: with all 96 places held, a new map
  // still gets its first place.
  return key.held == 0 || (key.held < perKey_ && heldInAll_ < total_);
}

void TShareGate::Admit(TKey& key) {
  ++key.held;
  ++heldInAll_;
}

TShareGate::TSlot TShareGate::Enter(const std::string& name, Clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  if (closed_) return {};
  TKey& key = keys_[name];
  // Only an empty queue lets a newcomer pass at once, so it cannot overtake waiters of its own
  // key.
  if (key.waiting.empty() && CanAdmit(key)) {
    Admit(key);
    return TSlot(*this, name);
  }
  // TryEnter's deadline of time_point::min() always lands here when it cannot be admitted, so it
  // never waits. Forget drops the key that keys_[name] may just have made.
  if (key.waiting.size() >= maxWaiting_ || Clock::now() >= deadline) {
    Forget(name);
    return {};
  }
  // The waiter lives on this stack frame and the queue holds only its address, so unless it is
  // granted it must leave the queue before Enter returns.
  TWaiter waiter{++arrivals_, false};
  key.waiting.push_back(&waiter);
  // Serving here can grant this very waiter before it sleeps, and other threads granted along the
  // way are woken.
  if (ServeWaiters()) served_.notify_all();
  served_.wait_until(lock, deadline, [&] { return waiter.granted || closed_; });
  if (waiter.granted) return TSlot(*this, name);
  // The map may have changed while waiting: look the key up again.
  auto& waiting = keys_[name].waiting;
  // A waiter that was not granted is still queued, so find locates it.
  waiting.erase(std::find(waiting.begin(), waiting.end(), &waiter));
  Forget(name);
  return {};
}

bool TShareGate::ServeWaiters() {
  bool servedAny = false;
  for (;;) {
    TKey* next = nullptr;
    // Picks the waiting key holding the fewest places. Ties go to the earlier queue head: with A
    // (held 2, head #7) and B (held 2, head #4), B wins.
    for (auto& [name, key] : keys_) {
      if (key.waiting.empty()) continue;
      if (!next || key.held < next->held ||
          (key.held == next->held && key.waiting.front()->arrival < next->waiting.front()->arrival))
        next = &key;
    }
    // Keys holding more can be admitted no sooner than the one holding fewest.
    if (!next || !CanAdmit(*next)) return servedAny;
    Admit(*next);
    next->waiting.front()->granted = true;
    next->waiting.pop_front();
    servedAny = true;
  }
}

// Only idle keys are erased, because slots and waiters find their key by name and need it to stay.
void TShareGate::Forget(const std::string& name) {
  const auto place = keys_.find(name);
  if (place != keys_.end() && place->second.held == 0 && place->second.waiting.empty()) keys_.erase(place);
}

// The count drops before serving, so the freed place can go to whichever waiting key holds fewest.
// The notify comes after the lock is released.
void TShareGate::Leave(const std::string& name) {
  {
    const std::lock_guard guard(mutex_);
    --heldInAll_;
    --keys_[name].held;
    ServeWaiters();
    Forget(name);
  }
  served_.notify_all();
}

// Held places are untouched; waiters see closed_ in their wait predicate and return empty.
void TShareGate::Close() {
  {
    const std::lock_guard guard(mutex_);
    closed_ = true;
  }
  served_.notify_all();
}

std::size_t TShareGate::Held(const std::string& name) const {
  const std::lock_guard guard(mutex_);
  const auto place = keys_.find(name);
  return place == keys_.end() ? 0 : place->second.held;
}

std::size_t TShareGate::HeldInAll() const {
  const std::lock_guard guard(mutex_);
  return heldInAll_;
}

std::size_t TShareGate::Waiting(const std::string& name) const {
  const std::lock_guard guard(mutex_);
  const auto place = keys_.find(name);
  return place == keys_.end() ? 0 : place->second.waiting.size();
}

}  // namespace pv
