#pragma once
// The tiled layer's switches as one download thread sees them: read together
// when the thread wakes for a refresh, so that a refresh runs on one setting
// from its first request to its last.

namespace pv {

struct TLayerSwitches {
  bool readFromCache = true;
  bool writeToCache = true;
  bool headerUpdate = false;  // cached tiles are checked with If-Modified-Since
  bool showTileLoading = false;
  bool preLoad = false;
  bool skipExisting = false;
  int idleSleepMs = 100;
  unsigned requestDelayMs = 0;
};

}  // namespace pv
