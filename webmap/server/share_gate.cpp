#include "webmap/server/share_gate.h"

#include <algorithm>
#include <utility>

namespace pv {

TShareGate::TSlot::TSlot(TSlot&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)), key_(std::move(other.key_)) {}

TShareGate::TSlot& TShareGate::TSlot::operator=(TSlot&& other) noexcept {
  if (this != &other) {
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

TShareGate::TShareGate(std::size_t perKey, std::size_t total)
    : perKey_(std::max<std::size_t>(perKey, 1)), total_(std::max<std::size_t>(total, 1)) {}

TShareGate::TSlot TShareGate::TryEnter(const std::string& key) {
  const std::lock_guard guard(mutex_);
  if (heldInAll_ >= total_) return {};
  std::size_t& held = held_[key];
  if (held >= perKey_) return {};
  ++held;
  ++heldInAll_;
  return TSlot(*this, key);
}

void TShareGate::Leave(const std::string& key) {
  const std::lock_guard guard(mutex_);
  --heldInAll_;
  const auto place = held_.find(key);
  if (--place->second == 0) held_.erase(place);
}

std::size_t TShareGate::Held(const std::string& key) const {
  const std::lock_guard guard(mutex_);
  const auto place = held_.find(key);
  return place == held_.end() ? 0 : place->second;
}

std::size_t TShareGate::HeldInAll() const {
  const std::lock_guard guard(mutex_);
  return heldInAll_;
}

}  // namespace pv
