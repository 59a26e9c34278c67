#pragma once
// One served map of the tile proxy: its catalogue entry and its own compiled
// tile-URL script behind its own lock, so that a slow script holds up only
// the tiles of its own map.
#include "webmap/script/script_support.h"

#include <atomic>
#include <mutex>
#include <string>

namespace pv {

class TMapParams;

// What one script run gives for a tile.
struct TTileAddress {
  std::string url;  // "" when the script is not usable or fails
  std::string requestHead;
};

class TGetTileEngine {
 public:
  // Compiles the entry's script when it is usable; a compile error clears the
  // entry's usable flag and is not passed on. Runs end early, as failures,
  // once stopFlag is raised; the flag must outlive the engine.
  TGetTileEngine(TMapParams& map, TCornerProjection projection, const script::ScriptLimits& limits,
                 const std::atomic<bool>& stopFlag);
  TGetTileEngine(const TGetTileEngine&) = delete;
  TGetTileEngine& operator=(const TGetTileEngine&) = delete;

  TMapParams& Map() const { return map_; }
  // The tile's address and the request head the run left; one run at a time.
  TTileAddress GetURL(int x, int y, int z);

 private:
  TMapParams& map_;
  std::mutex lock_;
  TScriptSupport script_;
};

}  // namespace pv
