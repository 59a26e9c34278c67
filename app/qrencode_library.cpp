/*
 * Binds libqrencode at run time on first use. Callers get null when the library or either of its
 * two entry points is missing.
 */
#include "app/qrencode_library.h"

#include "platform/library_loader.h"

namespace pv {

namespace {

using platform::BindEntryPoint;

const TQREncodeApi* LoadQREncode() {
  void* library = platform::OpenLibraryForProcess("libqrencode.so.4");
  if (!library) return nullptr;
  // The returned pointer refers to this static, so it stays valid for the whole process.
  static TQREncodeApi api;
  const bool complete = BindEntryPoint(library, "QRcode_encodeString", api.encodeString) &&
                        BindEntryPoint(library, "QRcode_free", api.free);
  return complete ? &api : nullptr;
}

}  // namespace

const TQREncodeApi* QREncodeApi() {
  // Loading happens only once, even if it fails.
  static const TQREncodeApi* const api = LoadQREncode();
  return api;
}

}  // namespace pv
