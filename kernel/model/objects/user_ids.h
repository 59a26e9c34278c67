#pragma once
// User ids: the integer value of the layer's user-id field, cached per object
// while the cache is on, and finding objects by them.
#include <cstdint>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

int HasUIField(const TLayer& layer);
int32_t ReadUIFea(const TLayer& layer, const TFeatureM& object);
int CasheUI(TLayer& layer, int on);
int FillUICache(TLayer& layer);
int32_t GetUIObjById(TLayer& layer, int32_t objectId);
int32_t GetIdObjByUI(TLayer& layer, int32_t uiId);
TFeatureM* GetObjByUI(TLayer& layer, int32_t uiId);
int HasObjByUI(TLayer& layer, int32_t uiId);
int32_t GetCountObjsByUI(TLayer& layer, int32_t uiId);
// The ids of the objects with that user id in list order (GetCountObjsByUI of them); 0 when none.
int GetObjsByUI(TLayer& layer, int32_t uiId, int32_t* out);
int GetUISelectObjects(TLayer& layer, int32_t* out);
int GetUIAllObjects(TLayer& layer, int32_t* out);
// A new user-id field index from the layer's parameters: taken when it fills the
// cache or is -1; a field that cannot serve keeps the previous index.
void ChangeUIField(TLayer& layer, int32_t newIndex);

}  // namespace polvex
