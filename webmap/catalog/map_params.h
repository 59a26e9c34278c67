#pragma once
// One map source of the catalogue: a built-in map of the tile server or a map
// folder on disk. Texts are Windows-1251 bytes.
#include "webmap/catalog/level_zero_grid.h"

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace pv {

// Output bits: listed in the base-map list, offered by the local server.
enum TMapOutput : int { moListed = 1, moServed = 2 };

class TMapParams {
 public:
  TMapParams() = default;
  TMapParams(const TMapParams&) = delete;
  TMapParams& operator=(const TMapParams&) = delete;

  void AddURLBase(std::string base);
  // Replaces the first base, or adds it when there is none.
  void SetFirstURLBase(std::string base);
  int URLBaseCount() const { return static_cast<int>(urlBases_.size()); }
  // The base at the index; the first for an index outside the list; "" when
  // there is none.
  std::string URLBase(int index) const;

  int ProjKind() const { return projKind_; }
  // 1, 2 and 4 are stored; any other kind throws EProjError
  // ("Недопустимое значение проекции карты.").
  void SetProjKind(int kind);

  int Output() const { return output_; }
  // 1 to 3 are stored, anything else becomes 3.
  void SetOutput(int output);
  bool Listed() const { return (output_ & moListed) != 0; }
  bool Served() const { return (output_ & moServed) != 0; }

  // The level-0 grid of the current extent and start resolution
  // (ComputeLevelZeroGrid); throws EGridError when they make none.
  TLevelZeroGrid LevelZeroGrid() const;
  int LevelZeroColumns() const { return LevelZeroGrid().columns; }
  int LevelZeroRows() const { return LevelZeroGrid().rows; }
  double RoundedXmax() const { return LevelZeroGrid().roundedXmax; }
  double RoundedYmax() const { return LevelZeroGrid().roundedYmax; }

  // Whether a part of the map to show first is given.
  bool HasViewExtent() const { return viewXmin != 0 || viewYmin != 0 || viewXmax != 0 || viewYmax != 0; }

  bool Cached = false;
  int Id = 0;                 // 101..103 built in, from 1100 map folders
  std::string Title;
  std::string WMSLayers;
  std::string SRS;
  std::string EPSG;           // "3857", "3395" or "28416"
  std::string Ext;            // image extension without the dot
  int LevelMin = 1;           // usable levels: LevelMin - 1 .. LevelsCount - 1
  int LevelsCount = 0;
  double StartResolution = 0;  // map units per pixel at level 0
  double Xmin = 0, Ymin = 0, Xmax = 0, Ymax = 0;  // map's own coordinates
  double viewXmin = 0, viewYmin = 0, viewXmax = 0, viewYmax = 0;
  std::string GUID;
  std::string CacheId;
  int CacheVersion = 0;
  std::string ScriptText;     // the whole GetUrlScript.txt, CR LF line ends
  std::string Version;
  std::string RequestHead;
  bool AsLayer = false;
  bool InvertedY = false;
  std::atomic<bool> ScriptUsable{true};  // cleared when the script fails to compile
  std::filesystem::path Folder;
  int TileSize = 0;
  std::atomic<int> ExpiryDays{0};
  bool Prepared = false;
  bool LastModifyUpdateEngine = false;  // may be checked with If-Modified-Since

 private:
  std::vector<std::string> urlBases_;
  int projKind_ = 4;
  int output_ = moListed | moServed;
};

}  // namespace pv
