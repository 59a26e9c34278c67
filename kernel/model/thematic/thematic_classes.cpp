/*
 * Edits a layer's list of thematic class items and the class number each object keeps in its
 * extras. Edits that change what objects draw re-style them only while the style mode is exactly
 * the classes mode. SetClassItem and ClearThematic re-style a whole class through
 * ApplyThematicClass. SetClassObj, DeleteClassItem and ClearClassObjs re-style single objects
 * through FollowClass. A class number is a position in the list, so deleting a class renumbers
 * every object above it.
 */
#include "kernel/model/thematic/thematic_classes.h"

#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/styles/style_slots.h"

namespace polvex {

namespace {

// This is an exact comparison: a style mode with any other bit set counts as not in force.
bool ClassesInForce(const TLayer& layer) { return layer.Param().styleMode == kStyleModeClasses; }

// The object's brush (and with withPen its pen) from its class, as the
// re-styling of all classes gives them.
void FollowClass(TLayer& layer, TFeatureM& object, bool withPen) {
  if (object.type == FT_PICTURE) return;
  const TClassItem* item = GetClassItem(layer, object.Extras().thematicClass);
  for (const TStyleSlot* slot : {&kBrushSlot, &kPenSlot}) {
    if (slot == &kPenSlot && !withPen) continue;
    // Only a style this slot re-styles for the object's type in the layer is set.
    if (!RestyledInLayer(slot->kind, object.type)) continue;
    SetDrawRecord(layer, object, slot->kind,
                  ClassStyleRecord(layer, object, item, *slot, layer.Styles().*slot->defaultSelection,
                                   object.selected != 0));
  }
}

// Only the class number changes; re-styling is left to the callers.
void PutAllInClassZero(TLayer& layer) {
  for (const auto& object : layer.Content().objects) object->extras.Set(&TFeatureExtras::thematicClass, 0);
}

// The words follow the item's field order: brush, pen, symbol.
TClassItem OnlyBrush(int32_t record) { return {record, -1, -1}; }
TClassItem OnlyPen(int32_t record) { return {-1, record, -1}; }
TClassItem OnlySymb(int32_t record) { return {-1, -1, record}; }

}  // namespace

int32_t GetThematicCount(const TLayer& layer) { return static_cast<int32_t>(layer.Styles().classItems.size()); }

const TClassItem* GetClassItem(const TLayer& layer, int32_t classIndex) {
  if (classIndex < 0 || classIndex >= GetThematicCount(layer)) return nullptr;
  return &layer.Styles().classItems[static_cast<size_t>(classIndex)];
}

int32_t AddClassItem(TLayer& layer, const TClassItem& item) {
  layer.Styles().classItems.push_back(item);
  return GetThematicCount(layer) - 1;
}

// A -1 word means leave it as it is, so this call cannot reset a word to -1. Example: words {-1,
// 7, -1} change only the pen, to record 7.
int SetClassItem(TLayer& layer, int32_t classIndex, const TClassItem& words) {
  if (!GetClassItem(layer, classIndex)) return 0;
  TClassItem& item = layer.Styles().classItems[static_cast<size_t>(classIndex)];
  if (words.brushBmp != -1) item.brushBmp = words.brushBmp;
  if (words.penBmp != -1) item.penBmp = words.penBmp;
  if (words.symbBmp != -1) item.symbBmp = words.symbBmp;
  if (ClassesInForce(layer)) ApplyThematicClass(layer, classIndex);
  return 1;
}

int32_t AddClassItemBrush(TLayer& layer, const TBrushAttrs& brush) {
  return AddClassItem(layer, OnlyBrush(GetBrushBmpId(layer, AddBrushOf(layer, brush))));
}

int32_t AddClassItemPen(TLayer& layer, const TPenAttrs& pen) {
  return AddClassItem(layer, OnlyPen(GetPenBmpId(layer, AddPenOf(layer, pen))));
}

int32_t AddClassItemSymb(TLayer& layer, const TSymbolAttrs& symbol) {
  return AddClassItem(layer, OnlySymb(GetSymbBmpId(layer, AddSymbOf(layer, symbol))));
}

// The style is added only for a class that exists.
int SetClassItemBrush(TLayer& layer, int32_t classIndex, const TBrushAttrs& brush) {
  // Checked before the style is added, so a missing class adds nothing to the layer's tables.
  if (!GetClassItem(layer, classIndex)) return 0;
  return SetClassItem(layer, classIndex, OnlyBrush(GetBrushBmpId(layer, AddBrushOf(layer, brush))));
}

int SetClassItemPen(TLayer& layer, int32_t classIndex, const TPenAttrs& pen) {
  if (!GetClassItem(layer, classIndex)) return 0;
  return SetClassItem(layer, classIndex, OnlyPen(GetPenBmpId(layer, AddPenOf(layer, pen))));
}

int SetClassItemSymb(TLayer& layer, int32_t classIndex, const TSymbolAttrs& symbol) {
  if (!GetClassItem(layer, classIndex)) return 0;
  return SetClassItem(layer, classIndex, OnlySymb(GetSymbBmpId(layer, AddSymbOf(layer, symbol))));
}

int DeleteClassItem(TLayer& layer, int32_t classIndex) {
  // The lower bound of 1 keeps class 0. Example: deleting class 2 of 4 moves objects of class 2 to
  // class 0 and objects of class 3 to class 2; classes 0 and 1 keep their objects.
  if (classIndex < 1 || classIndex >= GetThematicCount(layer)) return 0;
  const bool inForce = ClassesInForce(layer);
  for (const auto& object : layer.Content().objects) {
    const int32_t objectClass = object->Extras().thematicClass;
    if (objectClass == classIndex) {
      object->extras.Set(&TFeatureExtras::thematicClass, 0);
      // Only the brush follows class 0 here; the pen record is left as it was.
      if (inForce) FollowClass(layer, *object, false);
    } else if (objectClass > classIndex) {
      object->extras.Set(&TFeatureExtras::thematicClass, objectClass - 1);
    }
  }
  layer.Styles().classItems.erase(layer.Styles().classItems.begin() + classIndex);
  return 1;
}

void ClearThematic(TLayer& layer) {
  // resize(1) keeps item 0 unchanged and drops the rest.
  layer.Styles().classItems.resize(1);
  PutAllInClassZero(layer);
  if (ClassesInForce(layer)) ApplyThematicClass(layer, 0);
}

int SetClassObj(TLayer& layer, int32_t objectId, int32_t classIndex) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object || !GetClassItem(layer, classIndex)) return 0;
  object->extras.Set(&TFeatureExtras::thematicClass, classIndex);
  // Here both brush and pen follow, unlike in DeleteClassItem and ClearClassObjs.
  if (ClassesInForce(layer)) FollowClass(layer, *object, true);
  return 1;
}

int32_t GetClassObj(TLayer& layer, int32_t objectId) {
  const TFeatureM* object = layer.GetObjById(objectId);
  // For a known object, the class is returned as stored in its extras.
  return object ? object->Extras().thematicClass : -1;
}

void ClearClassObjs(TLayer& layer) {
  PutAllInClassZero(layer);
  // Outside classes mode only the numbers change. In force, each object takes class 0's brush and
  // keeps its pen.
  if (!ClassesInForce(layer)) return;
  for (const auto& object : layer.Content().objects) FollowClass(layer, *object, false);
}

}  // namespace polvex
