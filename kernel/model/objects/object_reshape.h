#pragma once
// Moving and offsetting objects of a layer by id. Distances are map units;
// results 1 for done, 0 for refused (unknown or unsuitable ids, zero distance).
#include <cstdint>

#include "kernel/model/layer.h"

namespace polvex {

int ShiftObj(TLayer& layer, int32_t objectId, double dx, double dy);
// A line moved sideways by the normal of its chord (first to last point of its first part).
int LineNormalShift(TLayer& layer, int32_t objectId, double d);
// Each part of a line replaced by its parallel offset.
int LineObj2HalfBufferZone(TLayer& layer, int32_t objectId, double d);
// Lines meeting end to end (within tolerance) offset as one path; each line gets
// its stretch in its own direction. Duplicate or non-line ids, lines that do not
// meet, or a path that does not add up leave every line as it was.
int ShiftPath(TLayer& layer, const int32_t* ids, int32_t count, double d, double tolerance);

// The picture placement of a raster layer: 1, or 0 without a picture.
int SetRasterPictureBox(TLayer& layer, const TRectD& box);

}  // namespace polvex
