#include "shims/http_server/request_exchange.h"

namespace pv::httpd {
namespace {

template <typename Map>
std::vector<TField> FieldsOf(const Map& fields) {
  std::vector<TField> list;
  list.reserve(fields.size());
  for (const auto& [name, value] : fields) list.emplace_back(name, value);
  return list;
}

// The library keeps a connection for the next request unless writing the
// answer fails, so the empty body comes from a provider that gives up.
void CloseAfterAnswer(httplib::Response& response) {
  response.body.clear();
  response.set_header("Content-Length", "0");
  response.set_header("Connection", "close");
  response.set_content_provider("text/plain", [](size_t, httplib::DataSink&) { return false; });
}

}  // namespace

TRequestView ViewOf(const httplib::Request& request) {
  return {request.method, request.path, FieldsOf(request.params), FieldsOf(request.headers)};
}

void WriteAnswer(TResponse&& answer, httplib::Response& response) {
  response.status = answer.status;
  for (const auto& [name, value] : answer.headers) response.set_header(name, value);
  if (answer.closeConnection) {
    CloseAfterAnswer(response);
    return;
  }
  if (!answer.contentType.empty()) response.set_header("Content-Type", answer.contentType);
  response.body = std::move(answer.body);
}

}  // namespace pv::httpd
