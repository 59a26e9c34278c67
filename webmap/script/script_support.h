#pragma once
// The tile-URL script of one map source, prepared for computing tile
// addresses: it declares the variables and functions map-folder scripts use,
// compiles the source's script once and runs it once per tile. One object per
// thread (each download thread, each engine of the local tile server).
#include <atomic>
#include <functional>
#include <span>
#include <string>

#include "webmap/script/script_engine.h"
#include "webmap/script/script_regex.h"

namespace pv {

// The tile grid of a map source: level z has 2^z times the level-0 columns and
// rows over the extent (Xmin, Ymin)-(RoundedXmax, RoundedYmax), in the map's
// own coordinates of its projection kind (1, 2: normalised tile space; 4: metres).
struct TScriptTileGrid {
  int levelZeroColumns = 1;
  int levelZeroRows = 1;
  double xmin = 0;
  double ymin = 0;
  double roundedXmax = 1;
  double roundedYmax = 1;
  int projectionKind = 1;
};

// What the script object reads from a map source's catalogue entry.
struct TScriptMapEntry {
  std::string scriptText;  // the whole GetUrlScript.txt (Windows-1251)
  std::string urlBase;     // the first URL base
  std::string requestHead;
  std::string version;
  TScriptTileGrid grid;
  bool scriptUsable = true;  // cleared when the script does not compile
};

// Converts a point of the map's own coordinates in place: to longitude and
// latitude in degrees, and to metres of the map's projection.
struct TCornerProjection {
  std::function<void(int kind, double& x, double& y)> toDegrees;
  std::function<void(int kind, double& x, double& y)> toMetres;
};

// The corner values handed to a script.
struct TTileCorners {
  double lLon = 0, bLat = 0, rLon = 0, tLat = 0;
  double lMetr = 0, bMetr = 0, rMetr = 0, tMetr = 0;
};

class TScriptSupport {
 public:
  // Bound on the RequestHead text a script may leave behind.
  static constexpr std::size_t kMaxRequestHeadBytes = 8192;

  explicit TScriptSupport(TCornerProjection projection = {},
                          const script::ScriptLimits& limits = script::ScriptLimits());
  TScriptSupport(const TScriptSupport&) = delete;
  TScriptSupport& operator=(const TScriptSupport&) = delete;

  // Remembers the entry and, when it has script text, compiles it. A compile
  // error clears entry.scriptUsable and throws script::ScriptCompileError whose
  // message is "Ошибка при компилировании скрипта." LF CR and the error.
  void Compile(TScriptMapEntry& entry);
  bool IsCompiled() const { return script_.IsCompiled(); }
  // Runs end soon after the flag is raised, as a failed run; the flag must
  // outlive the object (null: none).
  void SetStopFlag(const std::atomic<bool>* flag) { script_.SetStopFlag(flag); }

  // The address of tile (x, y counted from the top, level z from 0), or "" when
  // the script fails in any way.
  std::string GetTileURL(int x, int y, int z);

  // One run with the given tile values; returns ResultURL. Throws
  // script::ScriptError when the script raises, runs past a limit or leaves a
  // RequestHead longer than kMaxRequestHeadBytes.
  std::string RunForTile(int x, int y, int z, const TTileCorners& corners);

  // The corners of tile (x, y from the top, z) of the remembered entry's grid.
  TTileCorners CornersOf(int x, int y, int z) const;

  // RequestHead as the last run left it.
  std::string RequestHead() const;

  // The dispatcher of the registered functions: `name` in upper case. A name it
  // does not know leaves the result unassigned.
  script::Value CallMethod(const std::string& name, script::RunContext& context, std::span<script::Value> args);

 private:
  void Register();

  TCornerProjection projection_;
  script::Script script_;
  script::RegexCache regex_;
  TScriptMapEntry entry_;  // copy of the remembered entry (the flag is the caller's)
};

}  // namespace pv
