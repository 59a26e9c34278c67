#pragma once
// A layer's MapInfo projection record: read from an open table, turned into
// the layer's source projection and made from it again before a write.
#include "kernel/formats/tab_calls.h"

namespace polvex {

class TLayer;

// The record from the table: a .TAB gives it whole, and so does a .MIF whose
// CoordSys is an Earth projection; any other .MIF leaves it as it was.
void ReadTabProjInfo(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table);
// The record into the layer's source projection; an unsupported ellipsoid of a
// transverse Mercator record is reported and its stored values kept.
void TabProjToProjInfo(TLayer& layer);
// The record from the layer's source projection (none: plain coordinates).
void ProjInfoToTabProj(TLayer& layer);

}  // namespace polvex
