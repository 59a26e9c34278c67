#pragma once
// Between the HTTP library's request and answer and the transport's own
// records (shims/http_server/http_server.h).
#include "shims/http_server/http_server.h"

#include <httplib.h>

namespace pv::httpd {

// Points into `request`, which must outlive the view.
TRequestView ViewOf(const httplib::Request& request);
// Writes the answer into the library's fresh response.
void WriteAnswer(TResponse&& answer, httplib::Response& response);

}  // namespace pv::httpd
