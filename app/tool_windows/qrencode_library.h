#pragma once
// libqrencode, loaded when the first QR code is made rather than with the
// program. The entry points the QR code uses.
#include <qrencode.h>

namespace pv {

struct TQREncodeApi {
  decltype(&QRcode_encodeString) encodeString = nullptr;
  decltype(&QRcode_free) free = nullptr;
};

// Loads libqrencode once (any thread); null when it cannot be loaded or lacks
// an entry point. It stays loaded until the process ends.
const TQREncodeApi* QREncodeApi();

}  // namespace pv
