#pragma once
// Which of the local server's addresses a saved choice stands for once the
// server is listening again, possibly on another port.
#include <QString>

#include <vector>

namespace pv {

struct TServerUrl;

// The address found on a network interface (kind 1) that the saved address
// names but for its port; the saved address itself when it is offered as it
// stands or names no offered one (an address the user added by hand).
QString OfferedAddressFor(const QString& saved, const std::vector<TServerUrl>& offered);

}  // namespace pv
