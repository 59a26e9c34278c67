#include "app/tool_windows/offered_address.h"

#include "webmap/settings/params.h"

#include <QUrl>

#include <algorithm>

namespace pv {

namespace {

constexpr int kFoundOnInterface = 1;

bool Offered(const TServerUrl& url) { return url.Kind == kFoundOnInterface; }

bool SameAddress(const QString& a, const QString& b) {
  return QUrl(a).adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments) ==
         QUrl(b).adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

// The address with its port and a trailing slash left out, for comparing the rest.
QUrl WithoutPort(const QString& address) {
  QUrl url(address);
  url.setPort(-1);
  // The root path counts as no path ("http://host:port" is "http://host:port/").
  if (url.path() == QStringLiteral("/")) url.setPath(QString());
  return url.adjusted(QUrl::StripTrailingSlash);
}

}  // namespace

void SettleSavedAddress(std::vector<TServerUrl>& urls, QString& lastUrl) {
  const auto firstOffered = std::find_if(urls.begin(), urls.end(), Offered);
  if (firstOffered == urls.end() || lastUrl.isEmpty()) return;
  const auto offeredAsSaved = [&](const TServerUrl& url) { return Offered(url) && SameAddress(url.Url, lastUrl); };
  if (const auto same = std::find_if(urls.begin(), urls.end(), offeredAsSaved); same != urls.end()) {
    lastUrl = same->Url;
    return;
  }
  const QString saved = lastUrl;
  const QUrl savedRest = WithoutPort(saved);
  const auto onSavedHost = [&](const TServerUrl& url) { return Offered(url) && WithoutPort(url.Url) == savedRest; };
  const auto sameHost = std::find_if(urls.begin(), urls.end(), onSavedHost);
  lastUrl = sameHost != urls.end() ? sameHost->Url : firstOffered->Url;
  // The saved address goes below the offered ones; on an offered host it names an old port: it goes.
  const auto isSaved = [&](const TServerUrl& url) { return !Offered(url) && SameAddress(url.Url, saved); };
  const bool keep = sameHost == urls.end();
  std::erase_if(urls, isSaved);
  if (keep) urls.push_back(TServerUrl{saved, 2});
}

}  // namespace pv
