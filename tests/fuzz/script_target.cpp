// A map folder's tile-URL script: compiled, then run for one tile. Runs are
// held to a small step budget so that a loop is a finding only when the
// budget fails to stop it.
#include "tests/fuzz/fuzz_target.h"
#include "webmap/script/script_support.h"

#include <string>

namespace {

pv::script::ScriptLimits FuzzLimits() {
  pv::script::ScriptLimits limits;
  limits.maxSteps = 20'000;
  return limits;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pv::TScriptMapEntry entry;
  entry.scriptText.assign(reinterpret_cast<const char*>(data), size);
  entry.urlBase = "http://127.0.0.1/tiles/";
  entry.version = "1";
  pv::TScriptSupport script({}, FuzzLimits());
  try {
    script.Compile(entry);
  } catch (...) {
    return 0;  // as the tile proxy and the download threads take it: the map's script is unusable
  }
  script.GetTileURL(3, 5, 4);
  return 0;
}
