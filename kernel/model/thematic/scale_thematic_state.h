#pragma once
// The scale thematic of a layer: ranges of the view's scale, per range the
// class items that give objects their styles in that range, the item found
// last and the range applied to the objects now.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace polvex {

// Four drawing-record ids, -1 where the item sets no such style: brush, pen, a
// reserved word that stays -1, symbol.
using TScaleClassItem = std::array<int32_t, 4>;
inline constexpr int kScaleItemBrush = 0;
inline constexpr int kScaleItemPen = 1;
inline constexpr int kScaleItemSymb = 3;
inline constexpr TScaleClassItem kEmptyScaleClassItem = {-1, -1, -1, -1};

// Both ends inclusive, in the view's scale presentation (k, or the shown width).
struct TScaleRange {
  double lower = 0;
  double upper = 0;
};

// currentRange before a range was applied to the objects.
inline constexpr int32_t kNoRangeApplied = -2;

struct TScaleThematic {
  bool exists = false;
  // The entries each object's range arrays were made with.
  int32_t rangeCapacity = 0;
  std::vector<TScaleRange> ranges;
  // One class list per range, keyed by class index; a class without an entry
  // is an empty slot. Map nodes keep their address, so the cache stays valid
  // while other classes are added.
  std::vector<std::map<int32_t, TScaleClassItem>> classes;
  int32_t cachedRange = -1;
  int32_t cachedClass = -1;
  TScaleClassItem* cachedItem = nullptr;
  int32_t currentRange = kNoRangeApplied;
};

}  // namespace polvex
