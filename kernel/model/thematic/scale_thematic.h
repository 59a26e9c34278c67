#pragma once
// Styles by scale: the host defines n ranges of the view's scale and, per
// range, class items naming a brush, a pen and a symbol; each object is given
// per range the styles of one class. In the scale style mode every drawing
// pass applies the range that holds the view's scale: objects take their
// styles for it, and an object without a style for it, or every object when
// no range holds the scale, is hidden for the pass.
//
// Objects of types 0 to 3 keep a symbol record per range, types 5 to 9 a pen
// record and types 7 to 9 a brush record, each -1 until set. Objects made
// after InitScaleThematic have none and keep their styles in every range;
// ranges appended beyond n have no entries, so in such a range an object with
// a record array is hidden, as a missing style hides it.
#include <cstdint>

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_operations.h"

namespace polvex {

// Clears any scale thematic (the objects' own styles restored), then makes n
// empty class lists and the record arrays of every object, n entries of -1.
// The class count m is only what the host expects to use.
void InitScaleThematic(TLayer& layer, int32_t n, int32_t m);
// Clears the scale mode bit of the layer's style mode and drops the ranges,
// classes and the objects' record arrays; with restore, when a scale thematic
// existed, every object gets its own styles back.
void ClearScaleThematic(TLayer& layer, bool restore);
// Appends a range (both ends inclusive); its index, -1 without a scale thematic.
int32_t AddScaleRange(TLayer& layer, double lower, double upper);

// Store the style (found or added in the layer's tables) in item (range,
// class), making the item when the slot is empty. 0 without a scale thematic,
// for a range not below n or a negative class.
int AddScaleClassItemBrush(TLayer& layer, int32_t range, int32_t classIndex, const TBrushAttrs& brush);
int AddScaleClassItemPen(TLayer& layer, int32_t range, int32_t classIndex, const TPenAttrs& pen);
int AddScaleClassItemSymb(TLayer& layer, int32_t range, int32_t classIndex, const TSymbolAttrs& symbol);
// The same for an existing item only; 0 when it does not exist.
int SetScaleClassItemBrush(TLayer& layer, int32_t range, int32_t classIndex, const TBrushAttrs& brush);
int SetScaleClassItemPen(TLayer& layer, int32_t range, int32_t classIndex, const TPenAttrs& pen);
int SetScaleClassItemSymb(TLayer& layer, int32_t range, int32_t classIndex, const TSymbolAttrs& symbol);
// The item's four words; false when it does not exist.
bool GetScaleClassItem(TLayer& layer, int32_t range, int32_t classIndex, TScaleClassItem& item);
// The item (range, class), or null; the last one found is cached.
TScaleClassItem* FindScaleItem(TLayer& layer, int32_t range, int32_t classIndex);

// Copies item (range, class) into the object's record arrays at index range,
// each where the object has that array. 0 for an unknown or hidden object or
// a missing item.
int SetScaleClassObj(TLayer& layer, int32_t range, int32_t classIndex, int32_t objectId);

// The first range that holds the view's current scale, -1 when none does.
int32_t FindScaleRange(TLayer& layer);
// Gives every object its records of range r; r = -1 hides every object.
// 0 without a scale thematic.
int ApplyScaleRange(TLayer& layer, int32_t r);
// At the start of a drawing pass in the scale mode: applies the range in force
// when it is not the one applied.
void ApplyScaleRangeForPass(TLayer& layer);
// One object's records of the range applied (found from the view's scale when
// none was applied yet), with the selection overlay when combine is set; left
// as it is when no range applies.
void UpdateObjScaleStyle(TLayer& layer, TFeatureM& object, bool combine);
// Turns every range between scale factor and shown width for a surface n pixels wide.
void InvertScaleRanges(TLayer& layer, int n);

}  // namespace polvex
