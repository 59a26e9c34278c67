#pragma once
// The layer's 512-byte parameter record. The host reads and writes it whole and
// the binary map file stores it byte for byte, so the layout is fixed; reserved
// bytes are kept as they come.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace polvex {

struct TLayerViewParam {
  int32_t visible;                 //   0
  int32_t styleMode;               //   4  0 own, 1 uniform, 2 thematic classes, 4 scale thematic
  int32_t edgeBlend;               //   8  0..255
  int32_t drawCallbacks;           //  12
  uint32_t interaction;            //  16  1 click select, 2 rubber select, 4 labels, 8 node editing
  int32_t labelsOn;                //  20
  int32_t labelsAlongLines;        //  24
  int32_t labelsOverlap;           //  28
  int32_t labelBox;                //  32
  int32_t hideZeroLabels;          //  36
  int32_t labelField;              //  40
  uint32_t labelPosition;          //  44  1 right, 2 left, 4 above, 8 below
  int32_t labelGap;                //  48
  uint8_t labelCharset;            //  52
  uint8_t reserved53[3];           //  53
  int32_t labelFontSize;           //  56
  uint32_t labelColor;             //  60
  uint32_t labelBgColor;           //  64
  uint32_t reserved68;             //  68
  double labelScaleMin;            //  72
  double labelScaleMax;            //  80
  uint32_t uniformBrushFore;       //  88
  uint32_t uniformBrushBack;       //  92
  int32_t uniformBrushPattern;     //  96  MapInfo fill pattern
  int32_t uniformBrushTransparent; // 100
  uint32_t uniformPenColor;        // 104
  uint16_t uniformPenPattern;      // 108  MapInfo line pattern
  uint16_t reserved110;            // 110
  int32_t uniformPenWidth;         // 112
  uint32_t uniformSymbStyle;       // 116
  int32_t uniformSymbChar;         // 120
  int32_t uniformSymbSize;         // 124
  uint32_t uniformSymbColor;       // 128
  uint32_t reserved132;            // 132
  int32_t drawByClass;             // 136
  int32_t reverseOrder;            // 140
  int32_t scaleLimitsOn;           // 144
  uint32_t reserved148;            // 148
  double scaleMin;                 // 152
  double scaleMax;                 // 160
  int32_t transparentLayer;        // 168
  int32_t opacity;                 // 172
  int32_t selectedLast;            // 176
  uint32_t reserved180;            // 180
  double relSymbolSize;            // 184
  uint32_t labelFontStyle;         // 192
  int32_t uiField;                 // 196
  int32_t labelOffsetsChanged;     // 200
  int32_t selectionStyled;         // 204
  int32_t drawLevel;               // 208
  int32_t areasByPart;             // 212
  int32_t keepDeleted;             // 216
  int32_t multiLineLabels;         // 220
  uint8_t reserved224[288];        // 224
};

static_assert(sizeof(TLayerViewParam) == 512);
static_assert(offsetof(TLayerViewParam, interaction) == 16);
static_assert(offsetof(TLayerViewParam, labelCharset) == 52);
static_assert(offsetof(TLayerViewParam, labelFontSize) == 56);
static_assert(offsetof(TLayerViewParam, reserved68) == 68);
static_assert(offsetof(TLayerViewParam, labelScaleMin) == 72);
static_assert(offsetof(TLayerViewParam, labelScaleMax) == 80);
static_assert(offsetof(TLayerViewParam, uniformBrushFore) == 88);
static_assert(offsetof(TLayerViewParam, uniformPenPattern) == 108);
static_assert(offsetof(TLayerViewParam, uniformPenWidth) == 112);
static_assert(offsetof(TLayerViewParam, uniformSymbColor) == 128);
static_assert(offsetof(TLayerViewParam, drawByClass) == 136);
static_assert(offsetof(TLayerViewParam, scaleLimitsOn) == 144);
static_assert(offsetof(TLayerViewParam, scaleMin) == 152);
static_assert(offsetof(TLayerViewParam, scaleMax) == 160);
static_assert(offsetof(TLayerViewParam, transparentLayer) == 168);
static_assert(offsetof(TLayerViewParam, selectedLast) == 176);
static_assert(offsetof(TLayerViewParam, relSymbolSize) == 184);
static_assert(offsetof(TLayerViewParam, labelFontStyle) == 192);
static_assert(offsetof(TLayerViewParam, uiField) == 196);
static_assert(offsetof(TLayerViewParam, drawLevel) == 208);
static_assert(offsetof(TLayerViewParam, keepDeleted) == 216);
static_assert(offsetof(TLayerViewParam, multiLineLabels) == 220);
static_assert(offsetof(TLayerViewParam, reserved224) == 224);

// The record's exact bytes (the kernel runs on little-endian machines only).
inline std::array<uint8_t, 512> LayerViewParamBytes(const TLayerViewParam& p) {
  std::array<uint8_t, 512> bytes;
  std::memcpy(bytes.data(), &p, bytes.size());
  return bytes;
}

inline TLayerViewParam LayerViewParamFromBytes(std::span<const uint8_t, 512> bytes) {
  TLayerViewParam p;
  std::memcpy(&p, bytes.data(), sizeof p);
  return p;
}

// A new layer's record: every byte zero, then the documented defaults. The uniform
// style fields are filled by the layer from its default styles. With scaleAsWidth
// the scale limits are those of a view that gives scales as shown widths.
TLayerViewParam DefaultLayerViewParam(bool scaleAsWidth = false);

}  // namespace polvex
