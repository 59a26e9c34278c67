#include "webmap/server/request_answer.h"

#include "platform/ascii_text.h"
#include "platform/cp1251.h"
#include "shims/http_server/http_server.h"
#include "webmap/catalog/metadata_web_tool.h"
#include "webmap/server/tile_manager.h"
#include "webmap/server/tile_request.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pv {
namespace {

void NotFound(httpd::TResponse& response) {
  response.status = 404;
  response.body.clear();
  response.contentType.clear();
}

// Ends the connection once the answer is out, so that its worker is free at once.
void CloseAfterAnswer(httpd::TResponse& response) {
  response.body.clear();
  response.contentType.clear();
  response.closeConnection = true;
}

void SetContent(httpd::TResponse& response, std::string body, std::string contentType) {
  response.status = 200;
  response.body = std::move(body);
  response.contentType = std::move(contentType);
}

// The first value of a header field, its name in any letter case.
std::optional<std::string_view> HeaderValue(const httpd::TRequestView& request, std::string_view name) {
  for (const auto& [field, value] : request.headers)
    if (platform::EqualsNoCase(field, name)) return value;
  return std::nullopt;
}

// The first value of a query parameter; empty when there is none.
std::string_view ParamValue(const httpd::TRequestView& request, std::string_view name) {
  for (const auto& [param, value] : request.params)
    if (param == name) return value;
  return {};
}

// 0 for a request the server takes; else the status it is refused with.
int RefusalOf(const httpd::TRequestView& request) {
  if (request.headers.size() > kMaxRequestHeaderFields) return 431;
  if (HeaderValue(request, "Transfer-Encoding")) return 400;
  const auto length = HeaderValue(request, "Content-Length");
  if (length && *length != "0") return 400;
  return 0;
}

void Answer(const TMetaDataWebTool& catalog, TGetTileManager* proxy, const httpd::TRequestView& request,
            httpd::TResponse& response) {
  const std::string_view query = ParamValue(request, "q");
  if (query == "ping") {
    SetContent(response, "ONLINE", "text/plain; charset=utf-8");
  } else if (query == "p") {
    const QByteArray json = platform::FromCp1251(catalog.GetProvidersJSON()).toUtf8();
    SetContent(response, json.toStdString(), "application/json; charset=utf-8");
  } else if (query == "t") {
    const std::string_view guid = ParamValue(request, "p");
    const auto x = ParseTileNumber(ParamValue(request, "x"));
    const auto y = ParseTileNumber(ParamValue(request, "y"));
    const auto z = ParseTileNumber(ParamValue(request, "z"));
    if (!proxy || !IsBracedGuid(guid) || !x || !y || !z) return;
    TTileReply reply = proxy->GetTile(guid, *x, *y, *z);
    if (reply.status == kTileBusyStatus) {
      response.status = kTileBusyStatus;
      response.headers.emplace_back("Retry-After", "1");
      CloseAfterAnswer(response);
    }
    if (reply.status != 200) return;
    // Whatever the upstream sent passes as it came, but a page among it may
    // run nothing under this server's name.
    response.headers.emplace_back("Content-Security-Policy", "sandbox");
    SetContent(response, std::move(reply.body), std::move(reply.contentType));
  }
}

}  // namespace

void AnswerRequest(const TMetaDataWebTool& catalog, TGetTileManager* proxy, const httpd::TRequestView& request,
                   httpd::TResponse& response) {
  try {
    NotFound(response);
    response.headers.emplace_back("Server", "MapProviderServer");
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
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
