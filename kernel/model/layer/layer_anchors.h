#pragma once
// The anchor of an object: where labels and the host's object callbacks are placed.
#include <cstdint>

#include "kernel/model/feature.h"

namespace polvex {

class TLayer;

// The anchor of an object in map units; angle (radians) is written for lines only.
void GetFeaCenter(const TLayer& layer, const TFeatureM& object, double& x, double& y, double& angle);
// The anchor in pixels of the layer's drawing surface.
void GetFeaDrawPoint(const TLayer& layer, const TFeatureM& object, int32_t& column, int32_t& row, double& angle);
int GetObjCenter(TLayer& layer, int32_t objectId, double& x, double& y);
// Anchors of the objects in list order into at most capacity slots; the number written.
int32_t GetObjCenters(const TLayer& layer, TPointD* centers, int32_t capacity);

}  // namespace polvex
