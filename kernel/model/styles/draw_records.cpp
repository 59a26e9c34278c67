#include "kernel/model/styles/draw_records.h"

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {

namespace {

struct TRecordSlot {
  uintptr_t mark;
  int32_t TFeatureExtras::*value;
};

TRecordSlot SlotOf(TStyleKind kind) {
  switch (kind) {
    case TStyleKind::Brush:
      return {kFollowBrushBmp, &TFeatureExtras::brushBmp};
    case TStyleKind::Pen:
      return {kFollowPenBmp, &TFeatureExtras::penBmp};
    case TStyleKind::Symb:
      break;
  }
  return {kFollowSymbBmp, &TFeatureExtras::symbBmp};
}

// The record of the object's own style of that kind.
int32_t OwnRecord(TLayer& layer, const TFeatureM& object, TStyleKind kind) {
  switch (kind) {
    case TStyleKind::Brush:
      return GetBrushBmpId(layer, object.brush);
    case TStyleKind::Pen:
      return GetPenBmpId(layer, object.pen);
    case TStyleKind::Symb:
      break;
  }
  return GetSymbBmpId(layer, object.symb);
}

// Writes a value that either follows the layer (equal to what the layer gives)
// or is kept in the extras; neither allocates for a followed or default value.
void SetFollowed(TFeatureM& object, const TRecordSlot& slot, int32_t value, int32_t followed) {
  const bool follows = value == followed;
  object.extras.SetFollows(slot.mark, follows);
  if (!follows) object.extras.Set(slot.value, value);
}

}  // namespace

int32_t DrawRecord(TLayer& layer, const TFeatureM& object, TStyleKind kind) {
  const TRecordSlot slot = SlotOf(kind);
  return object.extras.Follows(slot.mark) ? OwnRecord(layer, object, kind) : object.Extras().*slot.value;
}

void SetDrawRecord(TLayer& layer, TFeatureM& object, TStyleKind kind, int32_t record) {
  SetFollowed(object, SlotOf(kind), record, OwnRecord(layer, object, kind));
}

void FollowOwnStyles(TFeatureM& object) {
  object.extras.SetFollows(kFollowBrushBmp | kFollowPenBmp | kFollowSymbBmp, true);
}

int32_t SelectionSymbol(const TLayer& layer, const TFeatureM& object) {
  return object.extras.Follows(kFollowSelSymb) ? layer.Styles().defSelSymb : object.Extras().selSymb;
}

void SetSelectionSymbol(const TLayer& layer, TFeatureM& object, int32_t symb) {
  SetFollowed(object, {kFollowSelSymb, &TFeatureExtras::selSymb}, symb, layer.Styles().defSelSymb);
}

int32_t SelectionStyle(const TLayer& layer, const TFeatureM& object, TStyleKind kind) {
  switch (kind) {
    case TStyleKind::Brush:
      return object.selBrush;
    case TStyleKind::Pen:
      return object.selPen;
    case TStyleKind::Symb:
      break;
  }
  return SelectionSymbol(layer, object);
}

}  // namespace polvex
