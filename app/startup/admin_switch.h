#pragma once
// The administrator switch: a single command-line parameter equal to it
// turns on the administrator mode. It is a plain, documented option (no
// secret and no security boundary); its text is the setting
// [Program] AdminSwitch of the user's config.ini, "--admin" by default.
#include <QString>
#include <QStringList>

#include <optional>

namespace pv {

inline constexpr char kDefaultAdminSwitch[] = "--admin";

QString AdminSwitchFromSettings(const QString& configFile);

// Nothing unless exactly one parameter is given; then whether it equals the
// switch (exactly, case-sensitive).
std::optional<bool> MatchAdminSwitch(const QStringList& parameters, const QString& adminSwitch);

}  // namespace pv
