#pragma once
// Opening a file, a folder or a web address with the desktop's own program
// for it.
#include <QString>
#include <QUrl>

namespace pv {

// What ShellOpen hands to the desktop: an address with a scheme of its own
// ("https://...", "mailto:...") as it is, anything else as a local path.
QUrl ShellTarget(const QString& pathOrAddress);

// Opens the target; false when the desktop could not.
bool ShellOpen(const QString& pathOrAddress);

}  // namespace pv
