#pragma once
// One served map of the tile proxy: its catalogue entry and its own compiled
// tile-URL script. Used under the proxy's lock only.
#include "webmap/script/script_support.h"

#include <string>

namespace pv {

class TMapParams;

class TGetTileEngine {
 public:
  // Compiles the entry's script when it is usable; a compile error clears the
  // entry's usable flag and is not passed on.
  TGetTileEngine(TMapParams& map, TCornerProjection projection);
  TGetTileEngine(const TGetTileEngine&) = delete;
  TGetTileEngine& operator=(const TGetTileEngine&) = delete;

  TMapParams& Map() const { return map_; }
  // The tile's address; "" when the script is not usable or fails.
  std::string GetURL(int x, int y, int z);
  // RequestHead as the last run left it.
  std::string RequestHead() const { return script_.RequestHead(); }

 private:
  TMapParams& map_;
  TScriptSupport script_;
};

}  // namespace pv
