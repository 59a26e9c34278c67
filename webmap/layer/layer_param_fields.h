#pragma once
// Where each numbered layer parameter lives in the kernel's 512-byte layer
// parameter record: its byte offset and whether it is a double (all others
// are 32-bit integers). Numbers 16 and 45 are font names, set through their
// own kernel calls.
#include <array>
#include <cstddef>
#include <optional>

namespace pv {

inline constexpr std::size_t kLayerViewParamSize = 512;

inline constexpr int kParamVisible = 1;
inline constexpr int kParamLabelFontName = 16;
inline constexpr int kParamUniformFontName = 45;

struct TLayerParamField {
  int number;
  std::size_t offset;
  bool isDouble;
};

inline constexpr std::array<TLayerParamField, 46> kLayerParamFields{{
    {1, 0, false},    {2, 16, false},   {3, 20, false},   {4, 4, false},    {7, 144, false},
    {8, 24, false},   {9, 28, false},   {10, 32, false},  {11, 64, false},  {12, 36, false},
    {13, 40, false},  {14, 44, false},  {15, 48, false},  {17, 72, true},   {18, 80, true},
    {19, 60, false},  {20, 56, false},  {21, 52, false},  {22, 88, false},  {23, 96, false},
    {24, 92, false},  {25, 100, false}, {26, 104, false}, {27, 108, false}, {28, 112, false},
    {29, 152, true},  {30, 160, true},  {31, 12, false},  {32, 220, false}, {41, 116, false},
    {42, 120, false}, {43, 124, false}, {44, 128, false}, {101, 176, false}, {102, 168, false},
    {103, 172, false}, {104, 100, false}, {105, 204, false}, {106, 184, true}, {107, 196, false},
    {108, 208, false}, {109, 212, false}, {110, 136, false}, {111, 140, false}, {112, 8, false},
    {121, 192, false},
}};

// The field of a parameter number; none for the font names and unknown numbers.
constexpr std::optional<TLayerParamField> FindLayerParamField(int number) {
  for (const TLayerParamField& field : kLayerParamFields)
    if (field.number == number) return field;
  return std::nullopt;
}

}  // namespace pv
