#include "webmap/server/server_urls.h"

#include <algorithm>

namespace pv {

QString ServerUrlOf(const std::string& address, int port) {
  return QStringLiteral("http://%1:%2/").arg(QString::fromStdString(address)).arg(port);
}

void OfferServerUrls(const std::vector<TLocalAddress>& interfaces, int port,
                     std::vector<TServerUrl>& serverUrls, QString& lastUrl) {
  serverUrls.clear();
  for (const TLocalAddress& address : interfaces)
    if (IsReachableAddress(address)) serverUrls.push_back({ServerUrlOf(address.address, port), 1});
  if (serverUrls.empty()) {
    lastUrl.clear();
  } else if (lastUrl.isEmpty()) {
    lastUrl = serverUrls.front().Url;
  } else if (std::none_of(serverUrls.begin(), serverUrls.end(),
                          [&](const TServerUrl& url) { return url.Url.compare(lastUrl, Qt::CaseInsensitive) == 0; })) {
    serverUrls.insert(serverUrls.begin(), TServerUrl{lastUrl, 2});
  }
}

}  // namespace pv
