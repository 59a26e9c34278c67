/*
 * Moves or copies one object from one layer of a view to another. The object's pen, brush and
 * symbol are read from the source layer as attributes and registered again in the target, so they
 * do not depend on the source's style tables. Its selection symbol is carried over the same way.
 * Field values go along only when both layers have matching field lists. A separate scan finds the
 * layer that holds a given user id.
 */
#include "kernel/view/editing/object_moves.h"

#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/object_copy.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_operations.h"
#include "kernel/model/objects/user_ids.h"
#include "kernel/view/map_view.h"

#include <memory>
#include <optional>

namespace polvex {

namespace {

// An object's styles by its type, as attributes that any layer can register.
struct TCarriedStyles {
  // Each style is set only for the object types that use it, so an empty optional means that kind
  // of style is left alone in the target.
  std::optional<TPenAttrs> pen, selPen;
  std::optional<TBrushAttrs> brush, selBrush;
  std::optional<TSymbolAttrs> symbol;
  double symbolAngle = 0.0;
};

TCarriedStyles ReadStyles(TLayer& layer, const TFeatureM& object) {
  TCarriedStyles s;
  // The pen covers every type from FT_POLYLINE to FT_ELLIPSE, so it relies on those types being
  // contiguous in the enumeration.
  if (object.type >= FT_POLYLINE && object.type <= FT_ELLIPSE) {
    s.pen = PenAttrs(layer, object.pen);
    s.selPen = PenAttrs(layer, SelectionPen(layer, object));
  }
  if (IsAreaType(object.type)) {
    s.brush = BrushAttrs(layer, object.brush);
    s.selBrush = BrushAttrs(layer, SelectionBrush(layer, object));
  }
  if (IsPointType(object.type)) {
    s.symbol = SymbolAttrs(layer, object.symb);
    // The symbol's angle is read from the object's extras and travels with the symbol.
    s.symbolAngle = object.Extras().symbolAngle;
  }
  return s;
}

void GiveStyles(TLayer& layer, int32_t id, const TCarriedStyles& s) {
  if (s.pen) SetPenObj(layer, id, *s.pen);
  if (s.selPen) SetPenSelObj(layer, id, *s.selPen);
  if (s.brush) SetBrushObj(layer, id, *s.brush);
  if (s.selBrush) SetBrushSelObj(layer, id, *s.selBrush);
  if (s.symbol) SetSymbolObj(layer, id, *s.symbol, s.symbolAngle);
}

// The same number of fields with the same type, decimals and width each.
bool SameFieldStructure(const TLayer& a, const TLayer& b) {
  // A layer compared with itself matches without looking at its fields.
  if (&a == &b) return true;
  if (GetFieldCount(a) != GetFieldCount(b)) return false;
  // Only the field count and each field's type code are compared.
  for (int32_t i = 0; i < GetFieldCount(a); ++i)
    if (GetFieldTypeCode(a, i) != GetFieldTypeCode(b, i)) return false;
  return true;
}

int Transfer(TMapView& view, int32_t sourceIndex, int32_t& id, int32_t targetIndex, bool withValues, bool move) {
  TLayer* source = view.LayerAt(sourceIndex);
  TLayer* target = view.LayerAt(targetIndex);
  if (!source || !target) return 0;
  TFeatureM* object = source->GetObjById(id);
  if (!object) return 0;
  // The styles and the selection symbol are taken from the source before the object is extracted
  // or cloned.
  const TCarriedStyles styles = ReadStyles(*source, *object);
  const int32_t selectionSymbol = SelectionSymbol(*source, *object);
  // Values are kept only when the caller asks for them and the field lists match; otherwise the
  // clone and AddObj both go without values.
  const bool keepValues = withValues && SameFieldStructure(*source, *target);
  std::unique_ptr<TFeatureM> carried;
  if (move) {
    // The host learns that the object it edited left the layer.
    if (source->NodeEdit().editObj == object) SetEditNodeMode(*source, -1, 0);
    carried = source->ExtractObj(id);
  } else {
    carried = CloneObj(*object, keepValues);
  }
  // AddObj receives 1 only when the values are kept.
  const int32_t newId = target->AddObj(std::move(carried), keepValues ? 1 : 0);
  // On a negative id the function returns 0 and id keeps its old value.
  if (newId < 0) return 0;
  SetSelectionSymbol(*target, *target->GetObjById(newId), selectionSymbol);
  GiveStyles(*target, newId, styles);
  // id is overwritten only after the object has been added to the target.
  id = newId;
  return 1;
}

}  // namespace

int MoveObj(TMapView& view, int32_t source, int32_t& id, int32_t target, bool withValues) {
  // The only difference between MoveObj and CopyObj is the move flag passed to Transfer.
  return Transfer(view, source, id, target, withValues, true);
}

int CopyObj(TMapView& view, int32_t source, int32_t& id, int32_t target, bool withValues) {
  return Transfer(view, source, id, target, withValues, false);
}

int32_t GetLayByObj(TMapView& view, int32_t uiId) {
  // Every index below LayerCount is dereferenced. Layers without a user-id field are skipped, so
  // the first hit has the lowest index.
  for (int32_t i = 0; i < view.LayerCount(); ++i) {
    TLayer& layer = *view.LayerAt(i);
    if (HasUIField(layer) && HasObjByUI(layer, uiId)) return i;
  }
  return -1;
}

}  // namespace polvex
