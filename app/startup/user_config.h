#pragma once
// The user's settings file before the settings are read: made when missing
// and, while empty, filled from the program folder's default settings.
#include <QString>

namespace pv {

// UserDataDir() + "data/config.ini".
QString UserConfigPath();

// Creates the file (for the user alone) when missing; when it is empty,
// copies the program folder's "data/config.ini_default" over it, or else its
// "data/config.ini". A file with content is never touched. Errors are ignored.
void PrepareUserConfig(const QString& userConfig, const QString& programDir);

}  // namespace pv
