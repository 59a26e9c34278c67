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

// The numbers the program sets by name.
inline constexpr int kParamVisible = 1;
inline constexpr int kParamInteraction = 2;       // selection and editing bits
inline constexpr int kParamLabelsOn = 3;
inline constexpr int kParamStyleMode = 4;         // 1: one style for the whole layer
inline constexpr int kParamLabelField = 13;
inline constexpr int kParamLabelPosition = 14;    // bits: 1 right, 2 left, 4 above, 8 below
inline constexpr int kParamLabelGap = 15;         // pixels between anchor and label
inline constexpr int kParamLabelFontName = 16;
inline constexpr int kParamLabelScaleMin = 17;
inline constexpr int kParamLabelScaleMax = 18;
inline constexpr int kParamLabelColour = 19;
inline constexpr int kParamLabelSize = 20;
inline constexpr int kParamBrushPattern = 23;
inline constexpr int kParamPenColour = 26;
inline constexpr int kParamPenPattern = 27;
inline constexpr int kParamPenWidth = 28;
inline constexpr int kParamUniformFontName = 45;
inline constexpr int kParamSelectionLook = 105;   // selected objects combine the selection styles
inline constexpr int kParamLineBlending = 112;    // edge blending of patterned lines, 0 to 255
inline constexpr int kParamLabelFontStyle = 121;  // font style bits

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
