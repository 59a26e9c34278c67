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
// The record into the layer's source projection; a transverse Mercator record
// keeps the table's false northing (a southern UTM zone stays southern). One on
// an ellipsoid other than Krasovsky and WGS 84, with a central meridian that is
// no longitude or with a false northing that is no number, is reported with the
// projection message, keeps its stored values and gets no handle.
void TabProjToProjInfo(TLayer& layer);
// The layer's record for the projection its table is written in (null: plain
// coordinates). When that projection is the one the record was read as, the
// record stays whole; otherwise it is made from the projection, the datum id
// staying as it was.
void ProjInfoToTabProj(TLayer& layer, const TProjInfo* proj);

}  // namespace polvex
