#pragma once
// Copies of map objects.
#include <memory>

#include "kernel/model/feature.h"

namespace polvex {

// A new object duplicating the source: its own parts, vertex arrays, text and
// picture records; the per-range style arrays empty; the field values copied
// only withValues. The clone keeps the source's id (and its selected flag and
// state: callers that append it reset them).
std::unique_ptr<TFeatureM> CloneObj(const TFeatureM& source, bool withValues);

// Gives the target every attribute of the source except its own id, parts and box.
// Values are copied element by element; the per-range arrays are cleared.
void CopyObjAttrs(TFeatureM& target, const TFeatureM& source);

// Drops the parts of an object of a type above 0 with their vertex arrays. Arrays
// handed to another object were moved out of the parts and are not touched.
void FreeObjParts(TFeatureM& object);

}  // namespace polvex
