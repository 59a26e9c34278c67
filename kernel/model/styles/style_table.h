#pragma once
// One of a layer's six style lists: records owned in id order, with a
// one-entry lookup cache.
#include <cstdint>
#include <memory>
#include <vector>

namespace polvex {

template <class Record>
class TStyleTable {
 public:
  int32_t Count() const { return static_cast<int32_t>(records_.size()); }

  // The record with that id, or null. A negative id empties the cache; a miss leaves it.
  Record* Find(int32_t id) {
    if (id < 0) {
      ResetCache();
      return nullptr;
    }
    if (id == cachedId_) return cached_;
    Record* found = nullptr;
    if (id < Count() && records_[id]->id == id) {
      found = records_[id].get();
    } else {
      for (auto& r : records_)
        if (r->id == id) {
          found = r.get();
          break;
        }
    }
    if (found) {
      cachedId_ = id;
      cached_ = found;
    }
    return found;
  }

  // The first record with that key whose attributes match, or null.
  template <class Match>
  Record* FindByKey(uint32_t key, Match matches) {
    for (auto& r : records_)
      if (r->key == key && matches(*r)) return r.get();
    return nullptr;
  }

  Record* FindByKey(uint32_t key) {
    return FindByKey(key, [](const Record&) { return true; });
  }

  // Appends a record whose id is the list's count; returns it.
  Record& Append(Record record) {
    record.id = Count();
    records_.push_back(std::make_unique<Record>(std::move(record)));
    return *records_.back();
  }

  void Clear() {
    records_.clear();
    ResetCache();
  }

  void ResetCache() {
    cachedId_ = -1;
    cached_ = nullptr;
  }

  const std::vector<std::unique_ptr<Record>>& Records() const { return records_; }

 private:
  std::vector<std::unique_ptr<Record>> records_;
  int32_t cachedId_ = -1;
  Record* cached_ = nullptr;
};

}  // namespace polvex
