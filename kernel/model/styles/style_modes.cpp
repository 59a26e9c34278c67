/*
 * Switches a layer's objects between style modes: own styles, one uniform style set, thematic
 * classes and scale ranges. Whole-layer changes go through RestyleObjects, which notes the change,
 * clears each object's style-mode state bits and restyles every object but pictures. For each
 * slot, the record comes from StyleRecord or ClassStyleRecord and is written with SetDrawRecord.
 * UpdateObjDrawStyle does the same for one object in the current mode; it hands scale mode to the
 * scale thematic code and leaves the object alone in an unknown mode.
 */
#include "kernel/model/styles/style_modes.h"

#include "kernel/model/selection/hit_index.h"
#include "kernel/model/thematic/scale_thematic.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/styles/style_slots.h"
#include "kernel/model/thematic/thematic_classes.h"

namespace polvex {

namespace {

// Clears the scale bits of every object and re-styles the objects that are not
// pictures with restyle(object).
template <class Restyle>
void RestyleObjects(TLayer& layer, Restyle restyle) {
  NoteObjectsChanged(layer);
  for (const auto& object : layer.Content().objects) {
    // The bits are cleared for pictures too, even though pictures are not restyled.
    object->state &= ~kStateStyleModeMask;
    if (object->type != FT_PICTURE) restyle(*object);
  }
}

// Each style the whole-layer re-styling sets for the object's type gets record(slot).
template <class Record>
void SetLayerStyles(TLayer& layer, TFeatureM& object, Record record) {
  for (const TStyleSlot& slot : kStyleSlots)
    if (RestyledInLayer(slot.kind, object.type)) SetDrawRecord(layer, object, slot.kind, record(slot));
}

void RestyleByClass(TLayer& layer, TFeatureM& object, bool ownSelection) {
  const TClassItem* item = GetClassItem(layer, object.Extras().thematicClass);
  SetLayerStyles(layer, object, [&](const TStyleSlot& slot) {
    // With ownSelection false, the slot's member pointer reads the layer's default selection
    // style, so the record is built with that default rather than the object's own selection
    // style.
    const int32_t selection =
        ownSelection ? SelectionStyle(layer, object, slot.kind) : layer.Styles().*slot.defaultSelection;
    return ClassStyleRecord(layer, object, item, slot, selection, object.selected != 0);
  });
}

}  // namespace

bool IsKnownStyleMode(int32_t mode) {
  return mode == kStyleModeOwn || mode == kStyleModeUniform || mode == kStyleModeClasses || mode == kStyleModeScale;
}

void ApplyStyleMode(TLayer& layer) {
  switch (layer.Param().styleMode) {
    case kStyleModeScale:
      // Scale mode restyles nothing here; it only marks that no range is applied.
      layer.Styles().scaleThematic.currentRange = kNoRangeApplied;
      break;
    case kStyleModeClasses:
      ApplyThematicClasses(layer);
      break;
    case kStyleModeUniform:
      ApplyUniformStyles(layer);
      break;
    // Own mode and any unknown mode both reset the objects to their own styles.
    default:
      ResetObjDrawStyles(layer);
      break;
  }
}

void ResetObjDrawStyles(TLayer& layer) {
  RestyleObjects(layer, [&](TFeatureM& object) { SetOwnDrawStyle(layer, object); });
}

void ApplyUniformStyles(TLayer& layer) {
  RestyleObjects(layer, [&](TFeatureM& object) {
    SetLayerStyles(layer, object, [&](const TStyleSlot& slot) {
      return StyleRecord(layer, slot.kind, layer.Styles().*slot.uniform, SelectionStyle(layer, object, slot.kind),
                         object.selected != 0);
    });
  });
}

void ApplyThematicClasses(TLayer& layer) {
  RestyleObjects(layer, [&](TFeatureM& object) { RestyleByClass(layer, object, false); });
}

void ApplyThematicClass(TLayer& layer, int32_t classIndex) {
  RestyleObjects(layer, [&](TFeatureM& object) {
    // Only objects of that class are restyled, and each keeps its own selection style; the others
    // still have their state bits cleared by RestyleObjects.
    if (object.Extras().thematicClass == classIndex) RestyleByClass(layer, object, true);
  });
}

void UpdateObjDrawStyle(TLayer& layer, TFeatureM& object, int combine) {
  if (object.type == FT_PICTURE) return;
  const int32_t mode = layer.Param().styleMode;
  if (mode == kStyleModeScale) {
    UpdateObjScaleStyle(layer, object, combine != 0);
    return;
  }
  // Unlike in ApplyStyleMode, an unknown mode leaves the object unchanged here instead of
  // resetting it.
  if (!IsKnownStyleMode(mode)) return;
  const TClassItem* item = mode == kStyleModeClasses ? GetClassItem(layer, object.Extras().thematicClass) : nullptr;
  for (const TStyleSlot& slot : kStyleSlots) {
    if (!RestyledAlone(slot.kind, object.type)) continue;
    const int32_t selection = SelectionStyle(layer, object, slot.kind);
    // Outside uniform mode the class record is used; in own mode the item is null.
    const int32_t record = mode == kStyleModeUniform
                               ? StyleRecord(layer, slot.kind, layer.Styles().*slot.uniform, selection, combine != 0)
                               : ClassStyleRecord(layer, object, item, slot, selection, combine != 0);
    SetDrawRecord(layer, object, slot.kind, record);
  }
}

}  // namespace polvex
