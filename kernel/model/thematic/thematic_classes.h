#pragma once
// A layer's thematic classes: the list of class items (item 0, the default
// class, is made when the layer opens and never removed; an item's index is
// its class number) and the class number of each object. Operations with an
// index or id the layer does not have return 0 (GetClassObj -1) and change
// nothing.
#include <cstdint>

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_operations.h"

namespace polvex {

int32_t GetThematicCount(const TLayer& layer);
// The item of a class, or null for a class outside the list.
const TClassItem* GetClassItem(const TLayer& layer, int32_t classIndex);

// Appends an item of drawing-record ids (-1: the class does not set that
// style); returns its index.
int32_t AddClassItem(TLayer& layer, const TClassItem& item);
// Sets the item's words given other than -1 and, with thematic classes in
// force, re-styles the class's objects. 0 for a class outside the list.
int SetClassItem(TLayer& layer, int32_t classIndex, const TClassItem& words);

// A new class setting only the style given (found or added in the layer's
// tables), by its own drawing record; its index.
int32_t AddClassItemBrush(TLayer& layer, const TBrushAttrs& brush);
int32_t AddClassItemPen(TLayer& layer, const TPenAttrs& pen);
int32_t AddClassItemSymb(TLayer& layer, const TSymbolAttrs& symbol);
// The class then draws with the style given; 0 for a class outside the list.
int SetClassItemBrush(TLayer& layer, int32_t classIndex, const TBrushAttrs& brush);
int SetClassItemPen(TLayer& layer, int32_t classIndex, const TPenAttrs& pen);
int SetClassItemSymb(TLayer& layer, int32_t classIndex, const TSymbolAttrs& symbol);

// Removes a class other than class 0: its objects go to class 0 (with class
// 0's brush while classes are in force) and the classes above move down by
// one. 0 for class 0 or a class outside the list.
int DeleteClassItem(TLayer& layer, int32_t classIndex);
// Leaves only class 0 and puts every object in it.
void ClearThematic(TLayer& layer);

// Puts an object in a class; with classes in force its brush and pen follow
// the class at once, its symbol with the next re-styling of the layer.
// 0 for an unknown object or a class outside the list.
int SetClassObj(TLayer& layer, int32_t objectId, int32_t classIndex);
// The object's class, -1 for an unknown object.
int32_t GetClassObj(TLayer& layer, int32_t objectId);
// Every object goes to class 0.
void ClearClassObjs(TLayer& layer);

}  // namespace polvex
