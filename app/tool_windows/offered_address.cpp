#include "app/tool_windows/offered_address.h"

#include "webmap/settings/params.h"

#include <QUrl>

#include <algorithm>

namespace pv {

namespace {

constexpr int kFoundOnInterface = 1;

// The address with its port and a trailing slash left out, for comparing the rest.
QUrl WithoutPort(const QString& address) {
  QUrl url(address);
  url.setPort(-1);
  // The root path counts as no path ("http://host:port" is "http://host:port/").
  if (url.path() == QStringLiteral("/")) url.setPath(QString());
  return url.adjusted(QUrl::StripTrailingSlash);
}

}  // namespace

QString OfferedAddressFor(const QString& saved, const std::vector<TServerUrl>& offered) {
  const auto found = [](const TServerUrl& url) { return url.Kind == kFoundOnInterface; };
  const auto offeredAsSaved = [&](const TServerUrl& url) { return found(url) && url.Url == saved; };
  if (std::any_of(offered.begin(), offered.end(), offeredAsSaved)) return saved;
  const QUrl savedUrl(saved);
  if (!savedUrl.isValid() || savedUrl.host().isEmpty()) return saved;
  const QUrl savedRest = WithoutPort(saved);
  for (const TServerUrl& url : offered) {
    if (!found(url)) continue;
    const QUrl candidate(url.Url);
    if (candidate.port() != savedUrl.port() && WithoutPort(url.Url) == savedRest) return url.Url;
  }
  return saved;
}

}  // namespace pv
