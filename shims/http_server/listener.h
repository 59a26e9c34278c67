#pragma once
// One listening address: a socket bound and listening from Bind on, and from
// Start on a thread that accepts its connections and hands them to the
// server's connection hub.
#include <string>
#include <thread>

#include "platform/unique_fd.h"

namespace pv::httpd {

class TConnectionHub;

class TListener {
 public:
  TListener() = default;
  ~TListener();
  TListener(const TListener&) = delete;
  TListener& operator=(const TListener&) = delete;

  // Never SO_REUSEPORT: a port another program listens on counts as busy.
  // 0 when bound, else the system's error number (EINVAL for an address or
  // port out of form).
  int Bind(const std::string& address, int port);
  // The hub must outlive the accepting, which Close ends.
  bool Start(TConnectionHub& hub);
  // Stops accepting, joins the thread and closes the socket.
  void Close();

 private:
  void Accept(TConnectionHub& hub);

  platform::UniqueFd socket_;
  platform::UniqueFd wake_;  // an eventfd that ends the accepting thread's wait
  std::thread thread_;
};

}  // namespace pv::httpd
