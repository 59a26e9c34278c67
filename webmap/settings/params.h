#pragma once
// The program's settings, kept in the user's data/config.ini, and the tile
// cache's size limit, kept in cache.ini beside the cache.
#include "webmap/settings/default_value.h"

#include <QString>

#include <string_view>
#include <vector>

namespace pv {

// Kinds of the local server's addresses: one the server offers on a network
// interface of this machine, and one the user added or the settings kept.
inline constexpr int kOfferedServerUrl = 1;
inline constexpr int kAddedServerUrl = 2;

// One address of the local server.
struct TServerUrl {
  QString Url;
  int Kind = kOfferedServerUrl;
};

class TParams : public TDefaultIniValue {
 public:
  // Server
  QString LastUrl;            // saved only when not empty
  int Timeout = 0;            // connect time-out of the tile proxy, ms
  int Port = 0;               // set by the local server's start; not saved
  std::vector<TServerUrl> ServerUrls;  // filled by the local server's start; not saved
  // Cache
  QString CacheFileName;      // not saved
  int MaxCacheSize = 1000;    // MiB; cache.ini holds the live value, Save removes the key
  // Map
  QString LaysFileName = QStringLiteral("data\\lays.dat");  // relative to the program folder; not saved
  int LoadingTimeout = 5000;  // connect time-out of the download threads, ms
  double PositionX = 92.8816174062499;  // longitude of the saved view centre
  double PositionY = 56.0322015796393;  // latitude of the saved view centre
  int PositionZ = 11;         // saved tile level
  QString MapID;              // GUID of the saved base map
  bool AutoUpdate = true;     // header-update mode
  int UpdateTimeout = 180;    // tile expiry of map folders, days; not saved
  // View
  QString AlphaSkin;
  bool UseAlphaSkin = true;
  bool UsePanelMapsList = false;
  // Map
  bool LoadAsLayerMaps = true;  // map folders marked as layers may load
  // View
  bool ShowTileLoading = false;  // placeholders for tiles being loaded
  // About: the program's web site and its support e-mail address; not saved.
  QString SiteUrl = QStringLiteral("http://tavrix.example.org/");
  QString SupportEmail = QStringLiteral("support@tavrix.example.org");

  // The limit in cache.ini beside CacheFileName wins; a missing cache.ini is
  // made with the current MaxCacheSize. Errors of making it are ignored.
  void LoadCacheIni();
  // Its reading half: true when cache.ini exists, its limit then in MaxCacheSize.
  bool ReadCacheIni();

  QString FileName() const { return FFileName; }

 protected:
  explicit TParams(QString fileName) : TDefaultIniValue(std::move(fileName)) {}
  void Load() override;
  // A failure shows "Ошибка" with the file's name; what was written before stays.
  void Save() override;
};

// The making half of LoadCacheIni, on any thread: cache.ini beside the cache
// file, made for the user alone with the limit. Errors are ignored.
void WriteCacheIni(const QString& cacheFileName, int maxCacheSize);

// The settings object while the main window lives; null otherwise.
extern TParams* Params;

// The number in the text, read with '.' after the first ',' became '.'; the
// default when it is no number.
double DotStrToFloat(std::string_view text, double defaultValue);

}  // namespace pv
