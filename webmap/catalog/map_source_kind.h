#pragma once
// What kind of map source a map id names. The catalogue gives its built-in
// maps ids from 101 and the map folders ids from 1100, in the order found.

namespace pv {

inline constexpr int kFirstMapFolderId = 1100;
inline constexpr int kLastScriptMapId = 2000;

enum class MapSourceKind {
  kNone,        // no source has such an id
  kWmsService,  // 1 to 100: a WMS service, asked for pictures of boxes
  kBuiltIn,     // 101 to 500: the program's own maps, from its tile server
  kMapFolder,   // 1100 to 2000: a map folder whose script makes each tile's address
};

MapSourceKind MapSourceKindOf(int mapId);

}  // namespace pv
