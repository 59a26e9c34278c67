/*
 * Decodes picture bytes, or the bytes read from a picture file, and flattens the result onto an
 * opaque fill of its top-left pixel's colour, giving an RGB32 image with no transparency. The file
 * path hands its bytes to the buffer path. Both mark the caller's started flag before decoding.
 */
#include "kernel/codecs/picture_hbitmap.h"

#include <QPainter>

#include "kernel/codecs/picture_decode.h"

namespace polvex {

namespace {

// The picture over an opaque fill of its pixel (0, 0); opaque black when that
// pixel cannot be read.
QImage ComposeOverFirstPixel(const QImage& picture) {
  if (picture.isNull()) return {};
  const QRgb first = picture.valid(0, 0) ? picture.pixel(0, 0) : qRgb(0, 0, 0);
  QImage composed(picture.size(), QImage::Format_RGB32);
  if (composed.isNull()) return {};
  // The first pixel's alpha is dropped, so a half-transparent red pixel gives an opaque red fill.
  composed.fill(QColor(qRed(first), qGreen(first), qBlue(first)));
  QPainter painter(&composed);
  painter.drawImage(0, 0, picture);
  return composed;
}

}  // namespace

void StartGdiplus(int32_t& started) { started = 1; }

void StopGdiplus(int32_t& started) { started = 0; }

QImage LoadPictureFileAsHBitmap(int32_t* started, std::string_view fileName) {
  if (started && !*started) StartGdiplus(*started);
  const QByteArray bytes = ReadPictureFileBytes(fileName);
  if (bytes.isEmpty()) return {};
  // Null state, because the flag was already set above.
  return LoadPictureBufferAsHBitmap(nullptr, reinterpret_cast<const uint8_t*>(bytes.constData()),
                                    static_cast<size_t>(bytes.size()));
}

QImage LoadPictureBufferAsHBitmap(int32_t* started, const uint8_t* data, size_t size) {
  if (started && !*started) StartGdiplus(*started);
  return ComposeOverFirstPixel(DecodePictureBuffer(data, size));
}

}  // namespace polvex
