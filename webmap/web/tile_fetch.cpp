/*
 * Builds tile requests and keeps tile answers. The request-head text is parsed into fields that
 * are set on the client, with defaults for User-Agent and Accept. The host part of a URL is
 * reduced to a lower-case key, and a GET's answer is kept only on 200.
 */
#include "webmap/web/tile_fetch.h"

#include "platform/ascii_text.h"
#include "webmap/web/http_client.h"

namespace pv {
std::vector<std::pair<std::string, std::string>> ParseRequestHead(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> fields;
  while (!text.empty()) {
    const auto end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // On the last line npos empties the rest; a CR LF pair leaves an empty line between them,
    // which has no colon and is skipped.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = platform::Trimmed(line.substr(0, colon));
    if (name.empty()) continue;
    fields.emplace_back(std::string(name), std::string(platform::Trimmed(line.substr(colon + 1))));
  }
  return fields;
}

void ApplyRequestHead(THttpClient& client, std::string_view requestHead) {
  for (const auto& [name, value] : ParseRequestHead(requestHead)) client.SetRequestHeader(name, value);
  // Defaults come after the head's fields, so the head's own values win.
  if (client.RequestHeader("User-Agent").empty()) client.SetRequestHeader("User-Agent", kDefaultTileUserAgent);
  if (client.RequestHeader("Accept").empty()) client.SetRequestHeader("Accept", "*/*");
}

std::string UpstreamOf(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return platform::AsciiLowered(url);
  const auto hostStart = scheme + 3;
  // When the address has no path, npos minus hostStart is huge and substr stops at the end.
  std::string_view authority = url.substr(hostStart, url.find_first_of("/?#", hostStart) - hostStart);
  if (const auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return platform::AsciiLowered(url.substr(0, hostStart)) + platform::AsciiLowered(authority);
}

TTileReply FetchTile(THttpClient& client, const std::string& url) {
  TTileReply reply;
  std::string body;
  THttpReplyHeader header;
  client.SetMaxBodyBytes(kMaxTileBytes);
  // Failures, other statuses and bodies over kMaxTileBytes all leave the default 404 with an empty
  // body.
  if (!client.Get(url, body, header) || header.statusCode != 200) return reply;
  std::string contentType = header.Value("Content-Type");
  if (contentType.empty()) contentType = "application/octet-stream";
  reply.status = 200;
  reply.contentType = std::move(contentType);
  reply.body = std::move(body);
  return reply;
}

}  // namespace pv
