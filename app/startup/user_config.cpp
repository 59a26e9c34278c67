/*
 * Makes sure the user's settings file exists and, while it is empty, fills it from the program
 * folder's defaults.
 */
#include "app/startup/user_config.h"

#include "webmap/settings/globals.h"
#include "webmap/util/user_files.h"

#include <QFile>
#include <QFileInfo>

namespace pv {

QString UserConfigPath() { return UserDataDir() + QStringLiteral("data/config.ini"); }

void PrepareUserConfig(const QString& userConfig, const QString& programDir) {
  if (!QFileInfo::exists(userConfig) && !CreateUserFile(userConfig)) return;
  if (QFileInfo(userConfig).size() != 0) return;
  // The first of the two files that exists is used. If it cannot be opened, nothing is copied and
  // the other file is not tried.
  for (const QString& name : {QStringLiteral("data/config.ini_default"), QStringLiteral("data/config.ini")}) {
    QFile source(programDir + name);
    if (!source.exists()) continue;
    if (!source.open(QIODevice::ReadOnly)) return;
    // Written into the existing file, which keeps its permissions.
    QFile target(userConfig);
    if (target.open(QIODevice::WriteOnly | QIODevice::Truncate)) target.write(source.readAll());
    return;
  }
}

}  // namespace pv
