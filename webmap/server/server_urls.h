#pragma once
// The addresses the local server offers once it listens on a port.
#include "webmap/settings/params.h"
#include "webmap/util/local_addresses.h"

#include <QString>

#include <vector>

namespace pv {

// "http://" + address + ":" + port + "/".
QString ServerUrlOf(const std::string& address, int port);

// serverUrls := one kind-1 entry per interface that is up and not the
// loopback. Then lastUrl := "" when there is none; else the first entry when
// lastUrl is empty; else a lastUrl missing from the list is put in front as a
// kind-2 entry.
void OfferServerUrls(const std::vector<TLocalAddress>& interfaces, int port,
                     std::vector<TServerUrl>& serverUrls, QString& lastUrl);

}  // namespace pv
