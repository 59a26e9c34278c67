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
// The record into the layer's source projection. A transverse Mercator record
// is a Gauss-Krueger or UTM zone only when its meridian, scale and false origin
// are exactly the zone's (a southern UTM zone stays southern); any other one
// keeps its stored values and gets no handle, so its objects are never
// converted: on Krasovsky or WGS 84 silently (the projection message comes
// when the map asks for another system), on another ellipsoid, with a central
// meridian that is no longitude or a false northing that is no number, with
// the ellipsoid message at once.
void TabProjToProjInfo(TLayer& layer);
// The layer's record for the projection its table is written in (null: plain
// coordinates). When that projection is the one the record was read as, the
// record stays whole; otherwise it is made from the projection, the datum id
// staying as it was.
void ProjInfoToTabProj(TLayer& layer, const TProjInfo* proj);

}  // namespace polvex
