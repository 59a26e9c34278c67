#pragma once
// Between the bytes of a connection and the transport's own records
// (shims/http_server/http_server.h): a request header becomes the handler's
// view, an answer becomes the bytes sent back.
#include "shims/http_server/http_server.h"
#include "shims/http_server/percent_decoding.h"
#include "shims/http_server/request_head.h"

#include <optional>
#include <string>

namespace pv::httpd {

// The client's end of a connection.
struct TPeer {
  std::string address;  // dotted IPv4
  std::string port;
};

// The decoded path and query of a request; the view points into it, and
// into the head and the peer, which must outlive it.
class TRequestFields {
 public:
  // Nothing when the path or the query holds a malformed escape.
  static std::optional<TRequestFields> Decode(const TRequestHead& head, const TPeer& peer);
  TRequestView View() const;

 private:
  TRequestFields(const TRequestHead& head, const TPeer& peer) : head_(&head), peer_(&peer) {}

  const TRequestHead* head_;
  const TPeer* peer_;
  std::string path_;
  TDecodedParams params_;
};

// The status line, the header fields and (unless `headOnly`) the body.
// keepAlive: the connection stays for another request; http10: the client
// spoke HTTP/1.0 and must be told so.
std::string AnswerBytes(const TResponse& answer, bool keepAlive, bool http10, bool headOnly);

// A refusal of the transport's own, with an empty body and the connection closed.
std::string RefusalBytes(int status);

}  // namespace pv::httpd
