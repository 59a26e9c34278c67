#pragma once
// The drawing records an object is drawn with (brush, pen, symbol) and its
// selection symbol. Most objects draw with their own styles' records and keep
// the layer's default selection symbol: such a value is only marked as
// following the layer and takes no room; any other value is written into the
// object's extras.
#include <cstdint>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

enum class TStyleKind { Brush, Pen, Symb };

// The drawing record in force for a style of the object.
int32_t DrawRecord(TLayer& layer, const TFeatureM& object, TStyleKind kind);
void SetDrawRecord(TLayer& layer, TFeatureM& object, TStyleKind kind, int32_t record);
inline int32_t BrushRecord(TLayer& layer, const TFeatureM& object) {
  return DrawRecord(layer, object, TStyleKind::Brush);
}
inline int32_t PenRecord(TLayer& layer, const TFeatureM& object) { return DrawRecord(layer, object, TStyleKind::Pen); }
inline int32_t SymbRecord(TLayer& layer, const TFeatureM& object) { return DrawRecord(layer, object, TStyleKind::Symb); }
// Marks all three records as those of the object's own styles.
void FollowOwnStyles(TFeatureM& object);

// The symbol a selected point object is drawn with.
int32_t SelectionSymbol(const TLayer& layer, const TFeatureM& object);
void SetSelectionSymbol(const TLayer& layer, TFeatureM& object, int32_t symb);
// The brush and the pen a selected object is drawn with. An object follows
// the layer's selection brush and pen (for a pen, the one of all objects or
// the one of areas) while its own equals them.
int32_t SelectionBrush(const TLayer& layer, const TFeatureM& object);
void SetSelectionBrush(const TLayer& layer, TFeatureM& object, int32_t brush);
int32_t SelectionPen(const TLayer& layer, const TFeatureM& object);
void SetSelectionPen(const TLayer& layer, TFeatureM& object, int32_t pen);

// The selection style of a kind: the object's selection brush or pen, or its selection symbol.
int32_t SelectionStyle(const TLayer& layer, const TFeatureM& object, TStyleKind kind);

}  // namespace polvex
