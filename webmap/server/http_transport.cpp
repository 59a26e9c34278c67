/*
 * Loads the HTTP server library from a folder and keeps the library's handle together with its
 * exported factory, which makes a new server on each request. The program-wide instance is opened
 * once, from the executable's folder.
 */
#include "webmap/server/http_transport.h"

#include "platform/library_loader.h"

#include <filesystem>

namespace pv {

std::unique_ptr<THttpTransport> THttpTransport::Open(const std::string& folder) {
  // LoadFile takes only an absolute path: a relative folder gives none.
  auto library = platform::LoadedLibrary::LoadFile((std::filesystem::path(folder) / httpd::kLibraryFileName).string());
  // A missing library and a library without the factory both give null rather than raising.
  if (!library) return nullptr;
  const auto factory = library->Function<httpd::TServerFactory>(httpd::kFactoryName);
  if (!factory) return nullptr;
  return std::unique_ptr<THttpTransport>(new THttpTransport(std::move(library), factory));
}

THttpTransport::THttpTransport(std::unique_ptr<platform::LoadedLibrary> library, httpd::TServerFactory factory)
    : library_(std::move(library)), factory_(factory) {}

THttpTransport::~THttpTransport() = default;

std::unique_ptr<httpd::TServer> THttpTransport::NewServer() const { return std::unique_ptr<httpd::TServer>(factory_()); }

const THttpTransport* ProgramHttpTransport() {
  // A function-local static is initialised once even when several threads make the first call. A
  // null result is kept as well, so a failed open is never retried.
  static const std::unique_ptr<THttpTransport> transport = THttpTransport::Open(platform::ExecutableFolder());
  return transport.get();
}

}  // namespace pv
