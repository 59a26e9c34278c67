#include "webmap/util/shell_open.h"

#include <QDesktopServices>
#include <QDir>

namespace pv {

QUrl ShellTarget(const QString& pathOrAddress) {
  const QUrl url(pathOrAddress, QUrl::StrictMode);
  // A scheme of two letters or more; a one-letter one is a Windows drive ("C:/...").
  if (url.isValid() && url.scheme().size() > 1) return url;
  return QUrl::fromLocalFile(QDir::fromNativeSeparators(pathOrAddress));
}

bool ShellOpen(const QString& pathOrAddress) {
  if (pathOrAddress.isEmpty()) return false;
  return QDesktopServices::openUrl(ShellTarget(pathOrAddress));
}

}  // namespace pv
