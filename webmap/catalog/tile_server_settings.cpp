/*
 * Reads the tile server's address, access token and auth host from the TileServer section; missing
 * or empty values leave the defaults.
 */
#include "webmap/catalog/tile_server_settings.h"

#include "platform/ini_file.h"

#include <QFile>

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
  return settings;
}

}  // namespace pv
