#pragma once
// How many pixels each MapInfo line pattern runs along a line before it
// repeats: entry p for pattern p (1 to 121); 0 stands for 55.
#include <array>
#include <cstdint>

namespace polvex {

inline constexpr std::array<uint8_t, 122> kPenPeriods = {
    0,                                                 // no pattern 0
    0,  0,  15, 12, 12, 10, 20, 40, 10, 8,             // 1-10
    12, 16, 32, 22, 25, 28, 44, 58, 68, 28,            // 11-20
    34, 39, 11, 14, 24, 10, 16, 24, 20, 24,            // 21-30
    22, 22, 22, 44, 44, 12, 22, 34, 34, 34,            // 31-40
    12, 20, 27, 34, 26, 12, 12, 12, 12, 12,            // 41-50
    12, 19, 19, 12, 12, 31, 10, 10, 0,  0,             // 51-60
    0,  0,  16, 16, 16, 16, 16, 15, 18, 24,            // 61-70
    32, 28, 24, 24, 24, 49, 24, 0,  0,  80,            // 71-80
    9,  9,  9,  9,  9,  0,  0,  0,  9,  9,             // 81-90
    9,  9,  9,  0,  0,  0,  9,  9,  9,  9,             // 91-100
    9,  0,  0,  0,  9,  9,  9,  9,  9,  12,            // 101-110
    10, 12, 8,  18, 16, 23, 9,  10, 0,  22,            // 111-120
    22};                                               // 121

inline constexpr int32_t kDefaultPenPeriod = 55;

// The period of pattern p; 55 for an entry of 0 and for numbers outside the table.
constexpr int32_t PenPatternPeriod(int32_t p) {
  if (p < 1 || p >= static_cast<int32_t>(kPenPeriods.size()) || kPenPeriods[static_cast<size_t>(p)] == 0)
    return kDefaultPenPeriod;
  return kPenPeriods[static_cast<size_t>(p)];
}

}  // namespace polvex
