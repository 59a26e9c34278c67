/*
 * Encode turns a text into a square grid of dark and light modules by way of libqrencode, and
 * DrawQRCode paints that grid into a box. A code is empty when the text is empty, the library
 * cannot be loaded or the encoder returns null; drawing an empty code paints nothing.
 */
#include "app/tool_windows/qr_code.h"

#include "app/tool_windows/qrencode_library.h"

#include <QPainter>

#include <algorithm>
#include <memory>

namespace pv {

TQRCode TQRCode::Encode(const QString& text) {
  TQRCode code;
  if (text.isEmpty()) return code;
  const TQREncodeApi* qrencode = QREncodeApi();
  if (!qrencode) return code;
  const QByteArray bytes = text.toUtf8();
  // Version 0 lets libqrencode pick the smallest symbol that holds the bytes, and the last
  // argument keeps case. A null result, as for a text too long for any version, leaves the code
  // empty.
  const std::unique_ptr<QRcode, decltype(qrencode->free)> encoded(
      qrencode->encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), qrencode->free);
  if (!encoded) return code;
  code.width_ = encoded->width;
  code.modules_.resize(static_cast<size_t>(code.width_) * static_cast<size_t>(code.width_));
  // libqrencode marks a dark module by the lowest bit of each byte; the other bits are dropped
  // here.
  for (size_t i = 0; i < code.modules_.size(); ++i) code.modules_[i] = (encoded->data[i] & 1) != 0;
  return code;
}

void DrawQRCode(QPainter& painter, const QRect& box, const TQRCode& code) {
  if (code.Empty()) return;
  const int side = code.Width() + 2 * kQRQuietZone;
  // For example, a 21-module code has a side of 25 with its quiet zone; a 100 x 120 box gives
  // 4-pixel modules, 100 pixels drawn, centred 10 pixels down.
  const int module = std::min(box.width(), box.height()) / side;
  if (module < 1) return;
  const int drawn = side * module;
  const QPoint origin(box.left() + (box.width() - drawn) / 2, box.top() + (box.height() - drawn) / 2);
  painter.fillRect(box, Qt::white);
  const QPoint first = origin + QPoint(kQRQuietZone * module, kQRQuietZone * module);
  for (int y = 0; y < code.Width(); ++y)
    for (int x = 0; x < code.Width(); ++x)
      if (code.Dark(x, y)) painter.fillRect(first.x() + x * module, first.y() + y * module, module, module, Qt::black);
}

}  // namespace pv
