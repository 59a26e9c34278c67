/*
 * Binds libqrencode's two entry points for QREncodeApi, which hands the table back only when
 * BindQREncode succeeds.
 */
#include "app/tool_windows/qrencode_library.h"

#include "platform/library_loader.h"

namespace pv {

namespace {

bool BindQREncode(void* library, TQREncodeApi& api) {
  // The && stops at the first entry point that cannot be bound, so the bind fails as a whole.
  return platform::BindEntryPoint(library, "QRcode_encodeString", api.encodeString) &&
         platform::BindEntryPoint(library, "QRcode_free", api.free);
}

}  // namespace

const TQREncodeApi* QREncodeApi() {
  return platform::ProcessLibraryApi<TQREncodeApi>("libqrencode.so.4", BindQREncode);
}

}  // namespace pv
