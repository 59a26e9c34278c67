#pragma once
// A named proxy for the program's HTTP clients. An empty server means no
// named proxy: the client then follows the environment's proxy variables
// (http_proxy, https_proxy, no_proxy).
#include <string>

namespace pv {

struct TWebProxy {
  std::string server;
  std::string port;
  std::string userName;
  std::string password;
};

}  // namespace pv
