#pragma once
// The three styles an object is drawn with, seen alike: for brush, pen and
// symbol the object's own style and its records per scale range, with the
// matching words of the class items (draw_records.h reads and writes the
// drawing record in force and the selection style of a kind). The style modes
// resolve every style through these.
#include <array>
#include <cstdint>
#include <vector>

#include "kernel/model/feature.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/layer_style_state.h"
#include "kernel/model/thematic/scale_thematic_state.h"
#include "kernel/model/styles/style_records.h"

namespace polvex {

class TLayer;

struct TStyleSlot {
  TStyleKind kind;
  int32_t TFeatureM::*own;
  TCompactArray<int32_t> TFeatureExtras::*byRange;
  int32_t TClassItem::*classWord;
  int scaleWord;
  int32_t TLayerStyleState::*uniform;           // the layer's default style
  int32_t TLayerStyleState::*defaultSelection;  // the layer's default selection style
};

inline constexpr std::array<TStyleSlot, 3> kStyleSlots = {{
    {TStyleKind::Brush, &TFeatureM::brush, &TFeatureExtras::brushByRange, &TClassItem::brushBmp, kScaleItemBrush,
     &TLayerStyleState::defBrush, &TLayerStyleState::defSelBrush},
    {TStyleKind::Pen, &TFeatureM::pen, &TFeatureExtras::penByRange, &TClassItem::penBmp, kScaleItemPen,
     &TLayerStyleState::defPen, &TLayerStyleState::defSelPen},
    {TStyleKind::Symb, &TFeatureM::symb, &TFeatureExtras::symbByRange, &TClassItem::symbBmp, kScaleItemSymb,
     &TLayerStyleState::defSymb, &TLayerStyleState::defSelSymb},
}};
inline constexpr const TStyleSlot& kBrushSlot = kStyleSlots[0];
inline constexpr const TStyleSlot& kPenSlot = kStyleSlots[1];
inline constexpr const TStyleSlot& kSymbSlot = kStyleSlots[2];

// Whether re-styling the whole layer sets this style for an object type:
// brushes from type 7 up, pens from type 5 up, symbols for points (1 to 3).
bool RestyledInLayer(TStyleKind kind, int32_t type);
// Whether re-styling one object sets it: brushes for areas (7 to 9), pens
// above type 4, symbols below it.
bool RestyledAlone(TStyleKind kind, int32_t type);

// The drawing record of a style: its own record, or with combine its pairing
// with the selection style.
int32_t StyleRecord(TLayer& layer, TStyleKind kind, int32_t style, int32_t selection, bool combine);
// A drawing record paired with a selection style: the style the record draws
// with, combined; the record itself when the layer does not know it.
int32_t RecordWithSelection(TLayer& layer, TStyleKind kind, int32_t record, int32_t selection);
// The record a class item gives a style when it sets it; otherwise the
// object's own style, paired with the selection style when combine is set.
// A null item sets nothing.
int32_t ClassStyleRecord(TLayer& layer, const TFeatureM& object, const TClassItem* item, const TStyleSlot& slot,
                         int32_t selection, bool combine);

}  // namespace polvex
