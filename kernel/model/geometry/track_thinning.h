#pragma once
// The thinning of a freehand track: a straight run of window points within
// half a pixel of one line keeps only its ends.
#include <vector>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// The kept points of the track, ending at its last-but-one point; empty when
// the track has fewer than two points or every kept point is the same.
std::vector<TPointI> ThinTrack(const std::vector<TPointI>& track);

}  // namespace polvex
