#include "webmap/web/curl_library.h"

#include <dlfcn.h>

#include <mutex>

namespace pv {

namespace {

template <typename Fn>
bool Bind(void* library, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(library, name));
  return slot != nullptr;
}

const TCurlApi* LoadCurl() {
  // Never closed: transfers and libcurl's global state live until the process ends.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!library) return nullptr;
  static TCurlApi api;
  const bool complete = Bind(library, "curl_global_init", api.global_init) &&
                        Bind(library, "curl_easy_init", api.easy_init) &&
                        Bind(library, "curl_easy_setopt", api.easy_setopt) &&
                        Bind(library, "curl_easy_perform", api.easy_perform) &&
                        Bind(library, "curl_easy_getinfo", api.easy_getinfo) &&
                        Bind(library, "curl_easy_strerror", api.easy_strerror) &&
                        Bind(library, "curl_easy_cleanup", api.easy_cleanup) &&
                        Bind(library, "curl_slist_append", api.slist_append) &&
                        Bind(library, "curl_slist_free_all", api.slist_free_all);
  if (!complete || api.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
  return &api;
}

}  // namespace

const TCurlApi* CurlApi() {
  static const TCurlApi* const api = LoadCurl();
  return api;
}

}  // namespace pv
