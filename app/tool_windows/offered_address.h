#pragma once
// Which of the local server's addresses the program offers once the server
// listens: an address it reaches now, never one saved on an earlier network.
#include <QString>

#include <vector>

namespace pv {

struct TServerUrl;

// After the server's start. The saved address (lastUrl) stays selected when
// the server offers it now (kind 1). Otherwise the server's address on the
// same host but another port takes its place and the saved one leaves the
// list; failing that the first offered address is selected and the saved one
// stays in the list, below every offered one. Nothing when nothing is offered.
void SettleSavedAddress(std::vector<TServerUrl>& urls, QString& lastUrl);

}  // namespace pv
