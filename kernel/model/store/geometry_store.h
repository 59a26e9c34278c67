#pragma once
// A layer's part records and vertices taken from a store file mapped into
// memory. The store is an 8-byte header, then the 56-byte record of every part
// of every object in list order, then the vertices (two little-endian doubles
// each) of those parts, part after part. The layer keeps its own part records
// (hole flag, box, count read from the store); only the vertex arrays are
// windows onto the mapped view, which the store alone owns.
#include <cstdint>
#include <string>
#include <string_view>

namespace polvex {

class TLayer;
struct TFeatureM;

// The store's name for a layer file: its extension replaced by ".mpp".
std::string GeometryStoreName(std::string_view layerFileName);

// mode 1: copy-on-write (edits stay in the process); 0: read-write (edits in
// place reach the file). Opens the store and maps it; a bad or missing store
// is reported and leaves the layer unmapped.
void WriteCopy(TLayer& layer, int32_t mode);
// on 1 maps the store again with the mapping WriteCopy made; 0 unmaps it,
// after which the parts that lay in the store hold no vertices.
void FileMapping(TLayer& layer, int32_t on);
// Maps the view and points the objects' parts into it; 1 on success, else 0
// after the failure was reported and the store closed.
int MapGeometryView(TLayer& layer);
// Unmaps and closes the store (the layer is being released); both flags 0.
void CloseGeometryStore(TLayer& layer);

// Called before and after the mapped vertices are read: when another process
// has cut the store's file below the mapped size since it was mapped, or a
// read already found pages lost to such a cut, the store is unmapped (its
// parts left without vertices), reported ("Проблемы с памятью на диске") and
// closed. True when it did so.
bool UnmapGeometryStoreIfCut(TLayer& layer);
// Whether a read of the layer's mapped vertices found them lost to a cut of
// the store's file: such a read gets zeros instead of ending the process
// (cut_store_guard.h), so what it read must not be used; the next
// UnmapGeometryStoreIfCut unmaps the store.
bool GeometryStoreReadCut(const TLayer& layer);

// Gives an object that leaves its layer arrays of its own for the vertices it
// has in the layer's mapped store, which unmaps without it.
void TakeVerticesOutOfStore(TFeatureM& object);

}  // namespace polvex
