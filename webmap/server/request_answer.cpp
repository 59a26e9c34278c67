#include "webmap/server/request_answer.h"

#include "platform/cp1251.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/tile_manager.h"
#include "webmap/server/tile_request.h"

#include <httplib.h>

#include <QByteArray>

namespace pv {
namespace {

void NotFound(httplib::Response& response) {
  response.status = 404;
  response.body.clear();
  response.headers.erase("Content-Type");
}

// Ends the connection once the answer is out, so that its worker is free at
// once. The library keeps a connection for the next request unless writing
// the answer fails, so the empty body comes from a provider that gives up.
void CloseAfterAnswer(httplib::Response& response) {
  response.body.clear();
  response.set_header("Content-Length", "0");
  response.set_header("Connection", "close");
  response.set_content_provider("text/plain", [](size_t, httplib::DataSink&) { return false; });
}

// 0 for a request the server takes; else the status it is refused with.
int RefusalOf(const httplib::Request& request) {
  if (request.headers.size() > kMaxRequestHeaderFields) return 431;
  if (request.has_header("Transfer-Encoding")) return 400;
  if (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0") return 400;
  return 0;
}

void Answer(const TMetaDataWebTool& catalog, TGetTileManager* proxy, const httplib::Request& request,
            httplib::Response& response) {
  const std::string query = request.get_param_value("q");
  if (query == "ping") {
    response.set_content("ONLINE", "text/plain; charset=utf-8");
    response.status = 200;
  } else if (query == "p") {
    const QByteArray json = platform::FromCp1251(catalog.GetProvidersJSON()).toUtf8();
    response.set_content(json.constData(), static_cast<size_t>(json.size()), "application/json; charset=utf-8");
    response.status = 200;
  } else if (query == "t") {
    const std::string guid = request.get_param_value("p");
    const auto x = ParseTileNumber(request.get_param_value("x"));
    const auto y = ParseTileNumber(request.get_param_value("y"));
    const auto z = ParseTileNumber(request.get_param_value("z"));
    if (!proxy || !IsBracedGuid(guid) || !x || !y || !z) return;
    const TTileReply reply = proxy->GetTile(guid, *x, *y, *z);
    if (reply.status == kTileBusyStatus) {
      response.status = kTileBusyStatus;
      response.set_header("Retry-After", "1");
      CloseAfterAnswer(response);
    }
    if (reply.status != 200) return;
    response.set_content(reply.body, reply.contentType);
    response.status = 200;
  }
}

}  // namespace

void AnswerRequest(const TMetaDataWebTool& catalog, TGetTileManager* proxy, const httplib::Request& request,
                   httplib::Response& response) {
  try {
    NotFound(response);
    response.set_header("Server", "MapProviderServer");
    response.set_header("X-Content-Type-Options", "nosniff");
    if (const int refusal = RefusalOf(request)) {
      response.status = refusal;
      CloseAfterAnswer(response);
      return;
    }
    Answer(catalog, proxy, request, response);
  } catch (...) {
    NotFound(response);
  }
}

}  // namespace pv
