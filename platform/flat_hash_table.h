#pragma once
// An open table of entries found by a 64-bit hash, for the few indexes that
// find many small records often enough that a node per record would cost more
// than the lookups: the entries lie in one block, a power of two of places,
// taken in turn from the hash's home place (linear probing) and never more
// than three quarters taken. An entry carries its hash in a member `hash`;
// 0 marks a free place, so a block of zeroed entries is an empty table.
// Entries of one hash may be many, and a lookup visits them all. An entry
// removed leaves no mark: the entries after it in its run move back into the
// places a lookup of theirs passes first.
//
// The block is the caller's kind (anything indexable that a default value
// leaves empty), made by a function the calls that may grow the table take:
// makeBlock(count) gives count zeroed entries.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace platform {

// A hash of two words whose every bit depends on every bit of both; never 0.
inline uint64_t FlatHash(uint64_t a, uint64_t b) {
  uint64_t h = a * 0x9E3779B97F4A7C15ull ^ b * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xD6E8FEB86659FD93ull;
  return (h ^ (h >> 32)) | (uint64_t{1} << 63);
}

template <class Entry, class Block>
class TFlatHashTable {
 public:
  static constexpr size_t kFirstPlaces = 4096;

  size_t Count() const { return count_; }
  size_t Places() const { return places_; }
  // Room for `entries` entries without growing.
  template <class MakeBlock>
  void Reserve(size_t entries, MakeBlock&& makeBlock) {
    size_t places = kFirstPlaces;
    while (places / 4 * 3 < entries) places *= 2;
    if (places > places_) Regrow(places, makeBlock);
  }
  // Adds the entry (its hash not 0), growing the table when it would be too full.
  template <class MakeBlock>
  void Insert(const Entry& entry, MakeBlock&& makeBlock) {
    if ((count_ + 1) * 4 > places_ * 3) Regrow(places_ == 0 ? kFirstPlaces : 2 * places_, makeBlock);
    Place(entry);
    ++count_;
  }
  // Calls visit(entry) for every entry of the hash.
  template <class Visit>
  void ForEach(uint64_t hash, Visit&& visit) const {
    if (places_ == 0) return;
    for (size_t at = Home(hash); block_[at].hash != 0; at = Next(at))
      if (block_[at].hash == hash) visit(block_[at]);
  }
  // The first entry of the hash that `matches`, or null.
  template <class Matches>
  Entry* Find(uint64_t hash, Matches&& matches) {
    const size_t at = PlaceOf(hash, matches);
    return at == places_ ? nullptr : &block_[at];
  }
  // Removes the first entry of the hash that `matches`; false when there is none.
  template <class Matches>
  bool Erase(uint64_t hash, Matches&& matches) {
    size_t hole = PlaceOf(hash, matches);
    if (hole == places_) return false;
    // An entry further along the run moves into the hole when its home is
    // not between the hole and itself: a lookup of it passes the hole first.
    for (size_t at = Next(hole); block_[at].hash != 0; at = Next(at))
      if (((at - Home(block_[at].hash)) & (places_ - 1)) >= ((at - hole) & (places_ - 1))) {
        block_[hole] = block_[at];
        hole = at;
      }
    block_[hole] = Entry{};
    --count_;
    return true;
  }
  // The place a lookup of the hash starts at, to ask for ahead of the lookup; null while empty.
  const Entry* HomeOf(uint64_t hash) const { return places_ == 0 ? nullptr : &block_[Home(hash)]; }
  // Gives the block back: empty until entries are added again.
  void Release() {
    block_ = Block();
    places_ = count_ = 0;
  }

 private:
  size_t Home(uint64_t hash) const { return static_cast<size_t>(hash) & (places_ - 1); }
  size_t Next(size_t at) const { return (at + 1) & (places_ - 1); }
  // The place of the first entry of the hash that `matches`, or places_.
  template <class Matches>
  size_t PlaceOf(uint64_t hash, Matches& matches) {
    if (places_ == 0) return 0;
    for (size_t at = Home(hash); block_[at].hash != 0; at = Next(at))
      if (block_[at].hash == hash && matches(block_[at])) return at;
    return places_;
  }
  void Place(const Entry& entry) {
    size_t at = Home(entry.hash);
    while (block_[at].hash != 0) at = Next(at);
    block_[at] = entry;
  }
  template <class MakeBlock>
  void Regrow(size_t places, MakeBlock& makeBlock) {
    Block old = std::exchange(block_, makeBlock(places));
    const size_t oldPlaces = std::exchange(places_, places);
    for (size_t at = 0; at < oldPlaces; ++at)
      if (old[at].hash != 0) Place(old[at]);
  }

  Block block_{};
  size_t places_ = 0;  // a power of two, or 0 before the first entry
  size_t count_ = 0;
};

}  // namespace platform
