/*
 * Builds the list of addresses to offer for a port and keeps the saved selection pointing at one
 * of them. OfferServerUrls rebuilds the list from reachable interfaces. It then looks for the
 * saved address in three steps: an exact match (SameAddress), then a match on everything but the
 * port (WithoutPort), and only after both fail does it keep the saved address as an added entry.
 */
#include "webmap/server/server_urls.h"

#include <QUrl>

#include <algorithm>

namespace pv {
namespace {

bool SameAddress(const QString& a, const QString& b) {
  return QUrl(a).adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments) ==
         QUrl(b).adjusted(QUrl::StripTrailingSlash | QUrl::NormalizePathSegments);
}

// The address with its port and a trailing slash left out, for comparing the rest.
QUrl WithoutPort(const QString& address) {
  QUrl url(address);
  // A port of -1 leaves the port out entirely.
  url.setPort(-1);
  // The root path counts as no path ("http://host:port" is "http://host:port/").
  if (url.path() == QStringLiteral("/")) url.setPath(QString());
  return url.adjusted(QUrl::StripTrailingSlash);
}

}  // namespace

QString ServerUrlOf(const std::string& address, int port) {
  return QStringLiteral("http://%1:%2/").arg(QString::fromStdString(address)).arg(port);
}

void OfferServerUrls(const std::vector<TLocalAddress>& interfaces, int port,
                     std::vector<TServerUrl>& serverUrls, QString& lastUrl) {
  serverUrls.clear();
  for (const TLocalAddress& address : interfaces)
    if (IsReachableAddress(address)) serverUrls.push_back({ServerUrlOf(address.address, port), kOfferedServerUrl});
  // With no reachable interface there is nothing the saved address could point to, so the
  // selection is cleared.
  if (serverUrls.empty()) {
    lastUrl.clear();
    return;
  }
  if (lastUrl.isEmpty()) {
    lastUrl = serverUrls.front().Url;
    return;
  }
  const auto same = std::find_if(serverUrls.begin(), serverUrls.end(),
                                 [&](const TServerUrl& url) { return SameAddress(url.Url, lastUrl); });
  if (same != serverUrls.end()) {
    // The offered spelling replaces the saved one.
    lastUrl = same->Url;
    return;
  }
  const QUrl savedRest = WithoutPort(lastUrl);
  const auto sameHost = std::find_if(serverUrls.begin(), serverUrls.end(),
                                     [&](const TServerUrl& url) { return WithoutPort(url.Url) == savedRest; });
  if (sameHost != serverUrls.end()) {
    lastUrl = sameHost->Url;
    return;
  }
  // The saved address stays visible at the end of the list, but the selection moves to the first
  // reachable address.
  serverUrls.push_back({lastUrl, kAddedServerUrl});
  lastUrl = serverUrls.front().Url;
}

}  // namespace pv
