#pragma once
// libcurl, loaded when the first HTTP client is made rather than with the
// program: a start that downloads nothing does without it and the thirty
// libraries it brings. The entry points the HTTP client uses.
#include <curl/curl.h>

namespace pv {

struct TCurlApi {
  decltype(&curl_global_init) global_init = nullptr;
  decltype(&curl_easy_init) easy_init = nullptr;
  decltype(&curl_easy_setopt) easy_setopt = nullptr;
  decltype(&curl_easy_perform) easy_perform = nullptr;
  decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&curl_easy_strerror) easy_strerror = nullptr;
  decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&curl_slist_append) slist_append = nullptr;
  decltype(&curl_slist_free_all) slist_free_all = nullptr;
};

// Loads libcurl and initialises it once (any thread); null when it cannot be
// loaded or lacks an entry point. It stays loaded until the process ends.
const TCurlApi* CurlApi();

}  // namespace pv
