/*
 * Holds the catalogue of map sources in the order they were added: the three built-in tile-server
 * maps made by the constructor, then the map folders found on disk. Lookups by id, GUID or listing
 * scan that order, and GUID and ignore-list matches are case-insensitive over Windows-1251 text.
 * While an instance lives, the global MetaDataWebTool points at it, and its destructor closes the
 * session when a session key is set.
 */
#include "webmap/catalog/metadata_web_tool.h"

#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "webmap/catalog/folder_listing.h"
#include "webmap/catalog/map_folder_reader.h"
#include "webmap/catalog/providers_json.h"
#include "webmap/util/program_identity.h"
#include "webmap/projection/coord_convert.h"
#include "webmap/projection/proj4_coord_converter.h"
#include "webmap/projection/projection_kinds.h"

#include <QFile>

#include <exception>
#include <stdexcept>

namespace pv {

TMetaDataWebTool* MetaDataWebTool = nullptr;

namespace {

bool SameText(std::string_view a, std::string_view b) {
  // Both sides are decoded from Windows-1251 first, so Cyrillic letters also match regardless of
  // case.
  return platform::FromCp1251(a).compare(platform::FromCp1251(b), Qt::CaseInsensitive) == 0;
}

QString PathText(const std::filesystem::path& path) { return QFile::decodeName(path.string().c_str()); }

}  // namespace

TMetaDataWebTool::TMetaDataWebTool(const TTileServerSettings& tileServer) : tileServer_(tileServer) {
  SetAuthServiceHost(tileServer.authHost);
  SetSessionKey(tileServer.sessionKey);
  AddBuiltInMap(101, "Tavrix (яркая)", "/tms/base_map/", kFirstBuiltInMapGuid);
  AddBuiltInMap(102, "Tavrix (светлая)", "/tms/base_map_light/", "{7C103857-6EB9-44B3-8A18-2604A7278644}");
  AddBuiltInMap(103, "Tavrix (тёмная)", "/tms/base_map_dark/", "{7CD03857-0ACF-4803-A0E9-FA996D3208FA}");
  MetaDataWebTool = this;
}

TMetaDataWebTool::~TMetaDataWebTool() {
  // Cleared only while it still points here, so destroying another instance leaves the global
  // alone.
  if (MetaDataWebTool == this) MetaDataWebTool = nullptr;
  if (!SessionKey().empty()) {
    try {
      CloseSession();
    } catch (...) {
      // Nothing may leave a destructor; the session then times out on its own.
    }
  }
}

void TMetaDataWebTool::AddBuiltInMap(int id, const char* title, const char* path, const char* guid) {
  auto map = std::make_unique<TMapParams>();
  map->Id = id;
  map->Title = platform::Utf8ToCp1251(title);
  map->AddURLBase(tileServer_.address + path);
  map->GUID = guid;
  map->LevelsCount = 20;
  map->Xmin = 0;
  map->Ymin = 0;
  map->Xmax = 1;
  map->Ymax = 1;
  // An extent of 0..1 with a start resolution of 1/256 makes one tile of 1/256 * 256 = 1 unit, so
  // the level-0 grid is one column by one row.
  map->StartResolution = 1.0 / 256;
  map->Ext = "png";
  map->EPSG = "3857";
  map->SetProjKind(pkSphericalMercator);
  map->LastModifyUpdateEngine = true;
  AddMap(std::move(map));
}

TMapParams& TMetaDataWebTool::AddMap(std::unique_ptr<TMapParams> map) {
  if (!map) throw std::invalid_argument("no map");
  // The maps are held through unique pointers, so the returned reference stays valid when the
  // vector grows.
  maps_.push_back(std::move(map));
  return *maps_.back();
}

int TMetaDataWebTool::IndexOfId(int id) const {
  for (int i = 0; i < Count(); ++i)
    if (maps_[static_cast<size_t>(i)]->Id == id) return i;
  throw std::out_of_range("no map with id " + std::to_string(id));
}

TMapParams* TMetaDataWebTool::GetMapByGUID(std::string_view guid) const {
  for (const auto& map : maps_)
    if (SameText(map->GUID, guid)) return map.get();
  return nullptr;
}

TMapParams* TMetaDataWebTool::GetScriptMapByGUID(std::string_view guid) const {
  for (const auto& map : maps_)
    if (MapSourceKindOf(map->Id) == MapSourceKind::kMapFolder && SameText(map->GUID, guid)) return map.get();
  return nullptr;
}

int TMetaDataWebTool::ListIndexOfId(int id) const {
  // Counts the listed maps up to and including the one with the id, so one less is its place in
  // the base-map list. With ids 101, 102 (not listed) and 103, id 103 gives 1.
  int listed = 0;
  for (const auto& map : maps_) {
    if (map->Listed()) ++listed;
    if (map->Id == id) break;
  }
  return listed - 1;
}

std::vector<TMapTitle> TMetaDataWebTool::GetTitles() const {
  std::vector<TMapTitle> titles;
  for (const auto& map : maps_) titles.emplace_back(map->Title, map->Id);
  return titles;
}

std::vector<TMapTitle> TMetaDataWebTool::GetListedTitles() const {
  std::vector<TMapTitle> titles;
  for (const auto& map : maps_)
    if (map->Listed()) titles.emplace_back(map->Title, map->Id);
  return titles;
}

std::vector<const TMapParams*> TMetaDataWebTool::GetProviderMaps() const {
  std::vector<const TMapParams*> providers;
  for (const auto& map : maps_)
    if (MapSourceKindOf(map->Id) == MapSourceKind::kMapFolder && map->Served()) providers.push_back(map.get());
  return providers;
}

std::string TMetaDataWebTool::GetProvidersJSON() const { return ProvidersJSON(GetProviderMaps()); }

void TMetaDataWebTool::SetUpdateTimeout(int days) {
  expiryDays_ = days;
  // The days are also kept for map folders loaded later, which copy them in LoadMapFolderFiles.
  for (const auto& map : maps_) map->ExpiryDays = days;
}

bool TMetaDataWebTool::Ignored(const std::string& guid) const {
  for (const std::string& ignored : ignoreList_)
    if (SameText(ignored, guid)) return true;
  return false;
}

void TMetaDataWebTool::LoadMaps(const std::filesystem::path& folder, bool showErrors, bool allowLayers) {
  showErrors_ = showErrors;
  const std::vector<TFolderEntry> entries = ListFolderSorted(folder);
  const auto paramsFile = FindFileNoCase(entries, kParamsFileName);
  const auto scriptFile = FindFileNoCase(entries, kScriptFileName);
  // Subfolders are walked as the sorted listing reaches them. At the first file, a folder holding
  // both params.txt and GetUrlScript.txt loads as a map and its walk stops, so subfolders sorted
  // after that file are not visited.
  for (const TFolderEntry& entry : entries) {
    if (entry.isFolder) {
      LoadMaps(entry.path, showErrors, allowLayers);
      continue;
    }
    // Without both files, this file is passed over and the walk goes on to later entries.
    if (!paramsFile || !scriptFile) continue;
    try {
      LoadMapFolderFiles(folder, *paramsFile, *scriptFile, allowLayers);
    } catch (const std::exception& error) {
      if (showErrors)
        platform::ShowMessageBox(QString::fromLatin1(kProgramTitle),
                                 QString::fromUtf8(error.what()) + QStringLiteral("\r\nКарта \"") +
                                     PathText(folder) + QStringLiteral("\" не загружена."),
                                 platform::MB_OK);
    }
    return;  // the first file of a map folder ends its walk
  }
}

void TMetaDataWebTool::LoadMapFolder(const std::filesystem::path& folder, bool allowLayers) {
  const std::vector<TFolderEntry> entries = ListFolderSorted(folder);
  const auto paramsFile = FindFileNoCase(entries, kParamsFileName);
  const auto scriptFile = FindFileNoCase(entries, kScriptFileName);
  // A file missing from the listing is looked for under its usual name in the folder; errors are
  // not caught here, unlike in LoadMaps.
  LoadMapFolderFiles(folder, paramsFile.value_or(folder / kParamsFileName),
                     scriptFile.value_or(folder / kScriptFileName), allowLayers);
}

void TMetaDataWebTool::LoadMapFolderFiles(const std::filesystem::path& folder,
                                          const std::filesystem::path& paramsFile,
                                          const std::filesystem::path& scriptFile, bool allowLayers) {
  const platform::IniFile params(paramsFile);
  // The ignore list is checked before the script is read, so an ignored folder needs no readable
  // script.
  if (Ignored(MapFolderGUID(params))) return;
  const std::string scriptText = ReadScriptText(scriptFile);

  std::unique_ptr<TMapParams> map = ReadMapFolderParams(
      params, allowLayers, [this](int kind, double& x, double& y) { ViewPointToOwn(kind, x, y); });
  map->Folder = folder;
  // Ids follow folderCount_, which grows only after AddMap succeeds, so a folder that throws uses
  // up no id.
  map->Id = kFirstMapFolderId + folderCount_;
  map->ExpiryDays = expiryDays_;
  map->ScriptText = scriptText;
  AddMap(std::move(map));
  ++folderCount_;
}

void TMetaDataWebTool::ViewPointToOwn(int kind, double& x, double& y) {
  // The Proj4 converter is made on first use. The point goes from the kind's EPSG system to
  // geographic coordinates, then through ConvertCoords to the map's own coordinates of that kind.
  if (!viewConverter_) viewConverter_ = std::make_unique<TProj4CoordConverter>();
  viewConverter_->Convert(kind, pkGeographic, x, y);
  ConvertCoords(pkGeographic, kind, x, y);
}

}  // namespace pv
