#pragma once
// The addresses the local server offers once it listens on a port, and which
// of them is selected: an address it reaches now, never one saved on an
// earlier network.
#include "webmap/settings/params.h"
#include "webmap/util/local_addresses.h"

#include <QString>

#include <vector>

namespace pv {

// "http://" + address + ":" + port + "/".
QString ServerUrlOf(const std::string& address, int port);

// serverUrls := one offered entry per interface that is up and not the
// loopback, in interface order. Then lastUrl (the saved address) := "" when
// none is offered; else the first offered one when it is empty. A saved
// address that is offered now stays selected, spelt as offered. One on an
// offered host but another port names an old port: the host's offered
// address takes its place. Any other saved address is listed below the
// offered ones as an added entry, and the first offered one is selected.
void OfferServerUrls(const std::vector<TLocalAddress>& interfaces, int port,
                     std::vector<TServerUrl>& serverUrls, QString& lastUrl);

}  // namespace pv
