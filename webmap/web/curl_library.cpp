/*
 * Loads libcurl by name through platform::ProcessLibraryApi, which hands the opened library to
 * BindCurl to fill a TCurlApi with its entry points and then run the library's global
 * initialisation.
 */
#include "webmap/web/curl_library.h"

#include "platform/library_loader.h"

namespace pv {

namespace {

using platform::BindEntryPoint;

// The library is never closed: transfers and libcurl's global state live until
// the process ends.
bool BindCurl(void* library, TCurlApi& api) {
  // The && chain stops at the first missing symbol, leaving the later pointers null; any gap makes
  // the whole API count as unusable.
  const bool complete = BindEntryPoint(library, "curl_global_init", api.global_init) &&
                        BindEntryPoint(library, "curl_easy_init", api.easy_init) &&
                        BindEntryPoint(library, "curl_easy_setopt", api.easy_setopt) &&
                        BindEntryPoint(library, "curl_easy_perform", api.easy_perform) &&
                        BindEntryPoint(library, "curl_easy_getinfo", api.easy_getinfo) &&
                        BindEntryPoint(library, "curl_easy_strerror", api.easy_strerror) &&
                        BindEntryPoint(library, "curl_easy_cleanup", api.easy_cleanup) &&
                        BindEntryPoint(library, "curl_slist_append", api.slist_append) &&
                        BindEntryPoint(library, "curl_slist_free_all", api.slist_free_all);
  // Global initialisation runs only after every entry point is bound, and a failed initialisation
  // also rejects the library.
  return complete && api.global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
}

}  // namespace

// Null whenever BindCurl returned false.
const TCurlApi* CurlApi() { return platform::ProcessLibraryApi<TCurlApi>("libcurl.so.4", BindCurl); }

}  // namespace pv
