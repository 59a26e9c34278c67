#pragma once
// Bounded shares of the local server's workers: work of one kind (a map's
// tiles, the downloads from one upstream) may hold at most a fixed number of
// workers at once, and all work through the gate together at most a total,
// so that what is left always answers the rest. Work that finds its share
// full is refused at once instead of waiting on a worker.
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace pv {

class TShareGate {
 public:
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
  // (each at least 1).
  TShareGate(std::size_t perKey, std::size_t total);
  TShareGate(const TShareGate&) = delete;
  TShareGate& operator=(const TShareGate&) = delete;

  // A place for the key, or an empty slot when the key's share or the total
  // is used up. The gate must outlive the slot.
  TSlot TryEnter(const std::string& key);

  std::size_t Held(const std::string& key) const;
  std::size_t HeldInAll() const;

 private:
  void Leave(const std::string& key);

  const std::size_t perKey_;
  const std::size_t total_;
  mutable std::mutex mutex_;
  std::map<std::string, std::size_t> held_;
  std::size_t heldInAll_ = 0;
};

}  // namespace pv
