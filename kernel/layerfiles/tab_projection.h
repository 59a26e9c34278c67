#pragma once
// A layer's MapInfo projection record: read from an open table, turned into
// the layer's source projection and made from it again before a write.
#include "kernel/codecs/tab_calls.h"
#include "kernel/model/projection/proj_info.h"

namespace polvex {

class TLayer;

// The record from the table: a .TAB gives it whole, and so does a .MIF whose
// CoordSys is an Earth projection; any other .MIF leaves it as it was.
void ReadTabProjInfo(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table);
// The record into the layer's source projection; an unsupported ellipsoid of a
// transverse Mercator record is reported and its stored values kept.
void TabProjToProjInfo(TLayer& layer);
// The layer's record made from the projection its table is written in (null:
// plain coordinates); the datum id stays as it was.
void ProjInfoToTabProj(TLayer& layer, const TProjInfo* proj);

}  // namespace polvex
