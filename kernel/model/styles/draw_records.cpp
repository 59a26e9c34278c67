/*
 * Keeps each drawing record and selection style of an object either as a follow mark in its extras
 * or as a stored value; a followed value is recomputed from the layer on every read. Setters
 * compare the incoming value with what following would give and set or clear the mark to match.
 * Getters test the mark first and read the stored field only when the mark is clear. Brush, pen
 * and symbol records follow the record of the object's own style id, and selection styles follow
 * the layer's defaults.
 */
#include "kernel/model/styles/draw_records.h"

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {

namespace {

// Pairs a follow mark bit with the extras field that holds the value while the mark is clear.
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
  // Symb, and any value outside the enum, fall through to the symbol slot here.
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
  // When the value follows, the stored field keeps whatever it held; no getter reads it while the
  // mark is set.
  const bool follows = value == followed;
  object.extras.SetFollows(slot.mark, follows);
  if (!follows) object.extras.Set(slot.value, value);
}

}  // namespace

int32_t DrawRecord(TLayer& layer, const TFeatureM& object, TStyleKind kind) {
  const TRecordSlot slot = SlotOf(kind);
  // A followed record is looked up from the object's current style id, so changing object.brush
  // changes the brush record with no further write.
  return object.extras.Follows(slot.mark) ? OwnRecord(layer, object, kind) : object.Extras().*slot.value;
}

void SetDrawRecord(TLayer& layer, TFeatureM& object, TStyleKind kind, int32_t record) {
  // The comparison uses the object's current style id, so that id must be set before this call.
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

int32_t SelectionBrush(const TLayer& layer, const TFeatureM& object) {
  return object.extras.Follows(kFollowSelBrush) ? layer.Styles().defSelBrush : object.Extras().selBrush;
}

void SetSelectionBrush(const TLayer& layer, TFeatureM& object, int32_t brush) {
  SetFollowed(object, {kFollowSelBrush, &TFeatureExtras::selBrush}, brush, layer.Styles().defSelBrush);
}

int32_t SelectionPen(const TLayer& layer, const TFeatureM& object) {
  if (object.extras.Follows(kFollowSelPen)) return layer.Styles().defSelPen;
  if (object.extras.Follows(kFollowAreaSelPen)) return layer.Styles().areaSelPen;
  return object.Extras().selPen;
}

void SetSelectionPen(const TLayer& layer, TFeatureM& object, int32_t pen) {
  const TLayerStyleState& styles = layer.Styles();
  // A pen equal to both the default and the area selection pen counts as the default, so at most
  // one of the two marks is ever set.
  const bool common = pen == styles.defSelPen;
  const bool ofAreas = !common && pen == styles.areaSelPen;
  object.extras.SetFollows(kFollowSelPen, common);
  object.extras.SetFollows(kFollowAreaSelPen, ofAreas);
  if (!common && !ofAreas) object.extras.Set(&TFeatureExtras::selPen, pen);
}

int32_t SelectionStyle(const TLayer& layer, const TFeatureM& object, TStyleKind kind) {
  switch (kind) {
    case TStyleKind::Brush:
      return SelectionBrush(layer, object);
    case TStyleKind::Pen:
      return SelectionPen(layer, object);
    case TStyleKind::Symb:
      break;
  }
  return SelectionSymbol(layer, object);
}

}  // namespace polvex
