#pragma once
// Where the built-in maps come from: the maker's tile server and the access
// token its tile requests carry. Both are settings of the user's config.ini,
// section [TileServer], keys "Address" (scheme and host) and "AccessToken",
// and "AuthHost", the host of the maker's web service that closes sessions;
// "SearchAddress" (the search service's base address, none by default),
// "SessionKey" (the service session's key, none by default) and
// "SearchTimeout" (seconds a search may take).
// The token and the key are credentials: they go into requests only and are
// never logged, shown or written back.
#include <QString>

#include <string>

#include "webmap/web/custom_web_tool.h"

namespace pv {

inline constexpr char kDefaultTileServer[] = "https://tiles.varnek.invalid";
// Form: 3 hexadecimal digits, '-', 20 hexadecimal digits.
inline constexpr char kDefaultTileServerToken[] = "7f3-0c95d1e2b48a6f7039ce";

inline constexpr int kMaxSearchTimeoutSeconds = 3600;

struct TTileServerSettings {
  std::string address = kDefaultTileServer;  // no trailing '/'
  std::string accessToken = kDefaultTileServerToken;
  std::string authHost = kDefaultAuthServiceHost;  // host name only
  std::string searchAddress;  // empty: no search service
  std::string sessionKey;
  int searchTimeoutSeconds = 30;
};

// The settings of the file; a missing file or key gives the default, and a
// trailing '/' of the address is dropped.
TTileServerSettings TileServerSettingsFromFile(const QString& configFile);

}  // namespace pv
