#pragma once
// The local server's HTTP transport, a library that lies beside the program
// (shims/http_server/http_server.h). It is loaded only by its full path in
// the running program's own folder, never from the current folder or a
// search path.
#include "shims/http_server/http_server.h"

#include <memory>
#include <string>

namespace platform {
class LoadedLibrary;
}

namespace pv {

class THttpTransport {
 public:
  // The transport library of `folder` (an absolute path); null when it is not
  // there, cannot be loaded or lacks the factory.
  static std::unique_ptr<THttpTransport> Open(const std::string& folder);
  ~THttpTransport();
  THttpTransport(const THttpTransport&) = delete;
  THttpTransport& operator=(const THttpTransport&) = delete;

  // A server with nothing bound yet.
  std::unique_ptr<httpd::TServer> NewServer() const;

 private:
  THttpTransport(std::unique_ptr<platform::LoadedLibrary> library, httpd::TServerFactory factory);

  std::unique_ptr<platform::LoadedLibrary> library_;
  httpd::TServerFactory factory_;
};

// The transport beside the running program, opened on the first call (from
// any thread) and kept until the process ends; later calls give the same
// answer. Null when it cannot be opened.
const THttpTransport* ProgramHttpTransport();

}  // namespace pv
