#pragma once
// The catalogue of map sources: the three built-in maps of the maker's tile
// server first, then the map folders found under the program's Maps folder.
// Filled on the window thread during start-up, read afterwards by every
// thread without a lock. It is a plain object: it never runs a thread.
#include "webmap/catalog/map_params.h"
#include "webmap/catalog/map_source_kind.h"
#include "webmap/settings/tile_server_settings.h"
#include "webmap/web/custom_web_tool.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pv {

class TProj4CoordConverter;

// A title with the map id it belongs to.
using TMapTitle = std::pair<std::string, int>;

// The GUID of the catalogue's first entry, the first built-in map: a tiled
// layer starts on it.
inline constexpr char kFirstBuiltInMapGuid[] = "{7CB03857-01D3-4213-B7E4-7B46E063FE63}";

class TMetaDataWebTool : public TCustomWebTool {
 public:
  // Creates the built-in maps and becomes the catalogue (MetaDataWebTool).
  explicit TMetaDataWebTool(const TTileServerSettings& tileServer = {});
  ~TMetaDataWebTool() override;

  // Takes ownership and appends.
  TMapParams& AddMap(std::unique_ptr<TMapParams> map);
  int Count() const { return static_cast<int>(maps_.size()); }
  TMapParams& GetMap(int index) const { return *maps_.at(static_cast<size_t>(index)); }

  // The list index of the entry with the id; throws std::out_of_range for an
  // id that is not there.
  int IndexOfId(int id) const;
  TMapParams& GetMapById(int id) const { return GetMap(IndexOfId(id)); }
  // The first entry whose GUID equals the text without regard to case; null when none.
  TMapParams* GetMapByGUID(std::string_view guid) const;
  // The same among the map folders with ids 1100 to 2000.
  TMapParams* GetScriptMapByGUID(std::string_view guid) const;

  // The entry's position in the base-map list (entries with the listed bit):
  // the listed entries up to and including it, minus 1.
  int ListIndexOfId(int id) const;
  std::vector<TMapTitle> GetTitles() const;
  std::vector<TMapTitle> GetListedTitles() const;
  // Map folders (ids 1100 to 2000) offered by the local server.
  std::vector<const TMapParams*> GetProviderMaps() const;
  std::string GetProvidersJSON() const;

  // The tile expiry in days, for the catalogue and every entry.
  void SetUpdateTimeout(int days);
  int UpdateTimeout() const { return expiryDays_; }
  // GUIDs of map folders not to load.
  void SetIgnoreList(const std::vector<std::string>& guids) { ignoreList_ = guids; }

  // Walks the folder and its sub-folders in name order (without regard to
  // case). A sub-folder is walked where it is listed; at the first file of a
  // folder that holds both params.txt and GetUrlScript.txt the folder is read
  // as a map and the rest of its listing is left alone. A folder that fails
  // is skipped; with showErrors its error is shown in a message box.
  void LoadMaps(const std::filesystem::path& folder, bool showErrors, bool allowLayers);
  // Reads one map folder and appends it with the next map-folder id. Throws
  // what reading it raises; a folder whose GUID is ignored adds nothing.
  void LoadMapFolder(const std::filesystem::path& folder, bool allowLayers);
  int FolderCount() const { return folderCount_; }

  // The access token of the tile server's requests; never log or show it.
  const std::string& TileServerToken() const { return tileServer_.accessToken; }
  const std::string& TileServerAddress() const { return tileServer_.address; }
  // The search service's base address (empty: none) and how long a search may take.
  const std::string& SearchBaseAddress() const { return tileServer_.searchAddress; }
  int SearchTimeoutSeconds() const { return tileServer_.searchTimeoutSeconds; }

 private:
  void AddBuiltInMap(int id, const char* title, const char* path, const char* guid);
  void LoadMapFolderFiles(const std::filesystem::path& folder, const std::filesystem::path& paramsFile,
                          const std::filesystem::path& scriptFile, bool allowLayers);
  bool Ignored(const std::string& guid) const;
  void ViewPointToOwn(int kind, double& x, double& y);

  std::vector<std::unique_ptr<TMapParams>> maps_;
  bool showErrors_ = false;
  std::vector<std::string> ignoreList_;
  int expiryDays_ = 180;
  int folderCount_ = 0;
  TTileServerSettings tileServer_;
  std::unique_ptr<TProj4CoordConverter> viewConverter_;  // made at the first view extent
};

// The program's catalogue while it exists; null otherwise.
extern TMetaDataWebTool* MetaDataWebTool;

}  // namespace pv
