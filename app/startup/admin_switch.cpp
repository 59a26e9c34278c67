/*
 * Reads the switch text from the config file, empty meaning the default, and matches the command
 * line against it.
 */
#include "app/startup/admin_switch.h"

#include "platform/ini_file.h"

#include <QFile>

namespace pv {

QString AdminSwitchFromSettings(const QString& configFile) {
  const platform::IniFile settings(QFile::encodeName(configFile).toStdString());
  const QString value = settings.ReadString("Program", "AdminSwitch", QString());
  return value.isEmpty() ? QString::fromLatin1(kDefaultAdminSwitch) : value;
}

std::optional<bool> MatchAdminSwitch(const QStringList& parameters, const QString& adminSwitch) {
  if (parameters.size() != 1) return std::nullopt;
  // E.g. {"--admin"} gives true, {"--Admin"} false.
  return parameters.front() == adminSwitch;
}

}  // namespace pv
