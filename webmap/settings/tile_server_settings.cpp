/*
 * Reads the [TileServer] section of a config file into settings that start from the compiled-in
 * defaults. Address, token and auth host override only when present and non-empty. The search
 * address and session key override whenever present, even when empty.
 */
#include "webmap/settings/tile_server_settings.h"

#include "platform/ini_file.h"
#include "platform/number_format.h"

#include <QFile>

#include <algorithm>

namespace pv {

TTileServerSettings TileServerSettingsFromFile(const QString& configFile) {
  TTileServerSettings settings;
  const platform::IniFile file(QFile::encodeName(configFile).toStdString());
  if (auto address = file.ReadRaw("TileServer", "Address"); address && !address->empty()) {
    while (!address->empty() && address->back() == '/') address->pop_back();
    if (!address->empty()) settings.address = *address;
  }
  if (auto token = file.ReadRaw("TileServer", "AccessToken"); token && !token->empty())
    settings.accessToken = *token;
  if (auto host = file.ReadRaw("TileServer", "AuthHost"); host && !host->empty())
    settings.authHost = *host;
  if (auto search = file.ReadRaw("TileServer", "SearchAddress")) settings.searchAddress = *search;
  if (auto key = file.ReadRaw("TileServer", "SessionKey")) settings.sessionKey = *key;
  // Only a positive integer counts; 7200 is capped to 3600, while 0 or text keeps 30.
  if (auto seconds = file.ReadRaw("TileServer", "SearchTimeout"))
    if (const auto value = platform::TryStrToInt(*seconds); value && *value > 0)
      settings.searchTimeoutSeconds = std::min(*value, kMaxSearchTimeoutSeconds);
  return settings;
}

}  // namespace pv
