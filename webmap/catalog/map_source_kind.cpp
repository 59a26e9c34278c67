/*
 * Sorts an id into a source kind by fixed ranges; ids from 501 to 1099, below 1 or above 2000 name
 * none.
 */
#include "webmap/catalog/map_source_kind.h"

namespace pv {

MapSourceKind MapSourceKindOf(int mapId) {
  if (mapId >= 1 && mapId <= 100) return MapSourceKind::kWmsService;
  if (mapId >= 101 && mapId <= 500) return MapSourceKind::kBuiltIn;
  if (mapId >= kFirstMapFolderId && mapId <= kLastScriptMapId) return MapSourceKind::kMapFolder;
  return MapSourceKind::kNone;
}

}  // namespace pv
