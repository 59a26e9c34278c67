#pragma once
// One of a layer's six style lists: records owned in id order, with a
// one-entry lookup cache, and an index of the records by key once the list
// is long enough for a scan to cost more than the index.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/flat_hash_table.h"

namespace polvex {

template <class Record>
class TStyleTable {
 public:
  // Lists up to this long are scanned; a longer list is found through its index.
  static constexpr int32_t kMostScanned = 32;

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
    if (byKey_.Places() == 0) {
      for (auto& r : records_)
        if (r->key == key && matches(*r)) return r.get();
      return nullptr;
    }
    // Records of one key are few; the first of them in the list is the answer.
    int32_t first = -1;
    byKey_.ForEach(HashOf(key), [&](const TKeyed& keyed) {
      if (first >= 0 && keyed.position > first) return;
      Record& r = *records_[static_cast<size_t>(keyed.position)];
      if (r.key == key && matches(r)) first = keyed.position;
    });
    return first < 0 ? nullptr : records_[static_cast<size_t>(first)].get();
  }

  Record* FindByKey(uint32_t key) {
    return FindByKey(key, [](const Record&) { return true; });
  }

  // Appends a record whose id is the list's count; returns it.
  Record& Append(Record record) {
    record.id = Count();
    records_.push_back(std::make_unique<Record>(std::move(record)));
    if (byKey_.Places() != 0)
      Index(Count() - 1);
    else if (Count() > kMostScanned)
      for (int32_t position = 0; position < Count(); ++position) Index(position);
    return *records_.back();
  }

  void Clear() {
    records_.clear();
    byKey_.Release();
    ResetCache();
  }

  void ResetCache() {
    cachedId_ = -1;
    cached_ = nullptr;
  }

  const std::vector<std::unique_ptr<Record>>& Records() const { return records_; }

 private:
  // A record's place in the index: its key's hash and its position in the list.
  struct TKeyed {
    uint64_t hash;
    int32_t position;
  };

  static uint64_t HashOf(uint32_t key) { return platform::FlatHash(key, 0); }
  void Index(int32_t position) {
    byKey_.Insert({HashOf(records_[static_cast<size_t>(position)]->key), position},
                  [](size_t places) { return std::vector<TKeyed>(places); });
  }

  std::vector<std::unique_ptr<Record>> records_;
  platform::TFlatHashTable<TKeyed, std::vector<TKeyed>> byKey_;
  int32_t cachedId_ = -1;
  Record* cached_ = nullptr;
};

}  // namespace polvex
