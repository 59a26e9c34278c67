#pragma once
// The local server's answer to one request, apart from listening and
// connections: q=ping, q=p (the served map folders as JSON) and q=t (a tile
// through the tile proxy); 404 for everything else.
namespace pv::httpd {
struct TRequestView;
struct TResponse;
}  // namespace pv::httpd

namespace pv {

class TGetTileManager;
class TMetaDataWebTool;

// A tile request needs a handful of header lines.
inline constexpr unsigned kMaxRequestHeaderFields = 100;

// Fills the response. No request has a body: one that announces a body (sent
// or not) gets 400, one with more than kMaxRequestHeaderFields header lines
// 431, both with the connection closed. Tiles need the proxy (null: 404); a
// tile that finds no place in time gets 503 with "Retry-After: 1" and the
// connection closed. Never throws.
void AnswerRequest(const TMetaDataWebTool& catalog, TGetTileManager* proxy, const httpd::TRequestView& request,
                   httpd::TResponse& response);

}  // namespace pv
