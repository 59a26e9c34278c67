#pragma once
// One request as a download thread works on it: the request taken from the
// queue, the tile's bytes, the server's reply header and whether the tile may
// go to the cache. It lives for that request only.
#include <string>

#include "webmap/tiles/queue_element.h"
#include "webmap/web/http_client.h"

namespace pv {

struct TTileJob {
  TQueueElement element;
  std::string bytes;
  THttpReplyHeader header;
  bool storedOk = false;
};

}  // namespace pv
