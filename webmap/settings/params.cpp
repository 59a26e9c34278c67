/*
 * Reads and writes the program's settings through the ini file held by the base class, and keeps
 * the tile cache's size limit in a separate cache.ini beside the cache file. Load and Save do
 * nothing without an ini file. Load passes each field's current value as the default, so the
 * header's initialisers are the fallbacks for missing keys. Save writes only some of the fields
 * and removes MaxCacheSize from the main file, leaving cache.ini as the one place the limit lives.
 * LoadCacheIni works from the CacheFileName and MaxCacheSize that Load leaves.
 */
#include "webmap/settings/params.h"

#include "platform/message_box.h"
#include "webmap/util/converters.h"
#include "webmap/settings/globals.h"
#include "webmap/util/user_files.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

namespace pv {

// The header gives this as the settings object while the main window lives and null otherwise, so
// readers must check it.
TParams* Params = nullptr;

// Load passes the raw key text, or an empty text when the key is missing. A missing or unreadable
// position therefore keeps the field's current value; per the header, "92,88" reads as 92.88.
double DotStrToFloat(std::string_view text, double defaultValue) { return ParseFloatDef(text, defaultValue); }

void TParams::Load() {
  // Without an ini file every field keeps its initialiser.
  if (!FIniFile) return;
  const platform::IniFile& ini = *FIniFile;
  // Each read takes the field's current value as its default, so a missing key leaves the field
  // unchanged.
  CacheFileName = ini.ReadString("Cache", "CacheFileName", CacheFileName);
  MaxCacheSize = ini.ReadInteger("Cache", "MaxCacheSize", MaxCacheSize);
  LaysFileName = ini.ReadString("Map", "LaysFileName", LaysFileName);
  LoadAsLayerMaps = ini.ReadBool("Map", "LoadAsLayerMaps", LoadAsLayerMaps);
  LoadingTimeout = ini.ReadInteger("Map", "LoadingTimeout", LoadingTimeout);
  PositionX = DotStrToFloat(ini.ReadRaw("Map", "PositionX").value_or(""), PositionX);
  PositionY = DotStrToFloat(ini.ReadRaw("Map", "PositionY").value_or(""), PositionY);
  PositionZ = ini.ReadInteger("Map", "PositionZ", PositionZ);
  MapID = ini.ReadString("Map", "MapID", MapID);
  AutoUpdate = ini.ReadBool("Map", "AutoUpdate", AutoUpdate);
  UpdateTimeout = ini.ReadInteger("Map", "UpdateTimeout", UpdateTimeout);
  AlphaSkin = ini.ReadString("View", "AlphaSkin", AlphaSkin);
  UseAlphaSkin = ini.ReadBool("View", "UseAlphaSkin", UseAlphaSkin);
  UsePanelMapsList = ini.ReadBool("View", "UsePanelMapsList", UsePanelMapsList);
  ShowTileLoading = ini.ReadBool("View", "ShowTileLoading", ShowTileLoading);
  LastUrl = ini.ReadString("Server", "LastUrl", LastUrl);
  Timeout = ini.ReadInteger("Server", "Timeout", Timeout);
  // Port and UpdateTimeout are read but never written back by Save.
  Port = ini.ReadInteger("Server", "Port", Port);
  SiteUrl = ini.ReadString("About", "Site", SiteUrl);
  SupportEmail = ini.ReadString("About", "Email", SupportEmail);
}

void TParams::Save() {
  // Like Load, this does nothing without an ini file.
  if (!FIniFile) return;
  platform::IniFile& ini = *FIniFile;
  // A std::exception from any write stops the sequence at that key. Keys written before it stay
  // written, and the user gets an error box naming FFileName.
  try {
    // The limit lives in cache.ini; a value here only seeds a new cache.ini.
    ini.DeleteKey("Cache", "MaxCacheSize");
    ini.WriteFloat("Map", "PositionX", PositionX);
    ini.WriteFloat("Map", "PositionY", PositionY);
    ini.WriteInteger("Map", "PositionZ", PositionZ);
    ini.WriteString("Map", "MapID", MapID);
    ini.WriteBool("Map", "LoadAsLayerMaps", LoadAsLayerMaps);
    ini.WriteInteger("Map", "LoadingTimeout", LoadingTimeout);
    ini.WriteBool("Map", "AutoUpdate", AutoUpdate);
    ini.WriteString("View", "AlphaSkin", AlphaSkin);
    ini.WriteBool("View", "UseAlphaSkin", UseAlphaSkin);
    ini.WriteBool("View", "UsePanelMapsList", UsePanelMapsList);
    ini.WriteBool("View", "ShowTileLoading", ShowTileLoading);
    // An empty LastUrl leaves whatever URL the file already holds.
    if (!LastUrl.isEmpty()) ini.WriteString("Server", "LastUrl", LastUrl);
    ini.WriteInteger("Server", "Timeout", Timeout);
  } catch (const std::exception&) {
    platform::ShowMessageBox(QStringLiteral("Ошибка"),
                             QStringLiteral("Недостаточно прав для записи конфигурации:\r\n") + FFileName,
                             platform::MB_OK | platform::MB_ICONERROR);
  }
}

namespace {

// Example: a cache file that LocalPath maps to /home/u/app/cache/tiles.db gives
// /home/u/app/cache/cache.ini.
QString CacheIniPath(const QString& cacheFileName) {
  return QFileInfo(LocalPath(cacheFileName)).absolutePath() + QStringLiteral("/cache.ini");
}

}  // namespace

void TParams::LoadCacheIni() {
  // A present cache.ini overrides MaxCacheSize. A missing one is created from the current limit,
  // so later runs read that value back.
  if (!ReadCacheIni()) WriteCacheIni(CacheFileName, MaxCacheSize);
}

bool TParams::ReadCacheIni() {
  const QString path = CacheIniPath(CacheFileName);
  if (!QFileInfo::exists(path)) return false;
  // A cache.ini without the key yields 1000, not the value Load gave.
  MaxCacheSize = platform::IniFile(QFile::encodeName(path).toStdString()).ReadInteger("Cache", "MaxCacheSize", 1000);
  return true;
}

void WriteCacheIni(const QString& cacheFileName, int maxCacheSize) {
  const QString path = CacheIniPath(cacheFileName);
  try {
    // The limit is written only when CreateUserFile reports success, and any thrown error is
    // swallowed.
    if (CreateUserFile(path))
      platform::IniFile(QFile::encodeName(path).toStdString()).WriteInteger("Cache", "MaxCacheSize", maxCacheSize);
  } catch (const std::exception&) {
    // The limit then stays as the settings give it.
  }
}

}  // namespace pv
