#pragma once
// Points the parts of a layer's objects into a mapped store: every part, in
// list order, takes its record's hole flag and box, and a window onto its
// vertices in the view. The store is an 8-byte header, then one 56-byte record
// per part, then the vertices (16 bytes each) of those parts, part after part.
#include <cstddef>
#include <vector>

#include "kernel/model/layer_content_state.h"

namespace polvex {

inline constexpr size_t kStoreHeaderSize = 8;

// True when the view holds a record for every part of the objects, no count
// among them is negative and all their vertices fit after the records; the
// parts then point into the view. False otherwise, with every part left as it
// was. A part without vertices gets a window onto its record, so that every
// window starts inside the view; counts the file changes meanwhile (a shared
// view) never move a window past the view. `firstVertices`, when given, gets
// the index of the first vertex of every record, in record order.
// `partCount` is the objects' part count when the store was last mapped (0
// when it never was), a guess of where the vertices start that costs a second
// walk of the objects when wrong; it becomes the part count on success.
bool PointPartsIntoView(TObjectList& objects, const TMappedFile& view, std::vector<size_t>* firstVertices,
                        size_t& partCount);

}  // namespace polvex
