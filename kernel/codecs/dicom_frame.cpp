/*
 * Decodes one frame of a DICOM file into an RGB32 QImage through the DicomCalls entry points.
 * LoadDicomFrame opens the file, turns away colour and unsupported images, applies a min-max
 * window, asks the library for 24-bit rows of the frame and copies them. Once the library image
 * and its buffer exist, unique_ptr deleters close the image and free the buffer on every later
 * return.
 */
#include "kernel/codecs/dicom_frame.h"

#include <cstdlib>
#include <memory>

#include "kernel/codecs/picture_size_rule.h"

namespace polvex {

namespace {

// GetFrameCount is not checked because this path never calls it.
bool HasEveryCall(const DicomCalls& d) {
  return d.OpenDicomImage && d.CloseDicomImage && d.GetStatus && d.IsMonochrome && d.SetMinMaxWindow &&
         d.CreateWindowsDIB && d.GetWidth && d.GetHeight;
}

struct FreeBuffer {
  void operator()(void* data) const { std::free(data); }
};

// 24-bit rows, top row first, blue-green-red, padded to 4 bytes, into an image.
QImage ImageOfDibRows(const uint8_t* rows, uint32_t bytes, int width, int height) {
  // Rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes, so the stride is 16.
  const qsizetype stride = (static_cast<qsizetype>(width) * 3 + 3) / 4 * 4;
  if (stride * height > static_cast<qsizetype>(bytes)) return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = rows + stride * y;
    QRgb* to = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x, from += 3) to[x] = qRgb(from[2], from[1], from[0]);
  }
  return image;
}

}  // namespace

QImage LoadDicomFrame(const DicomCalls& dicom, const std::string& utf8Path, int32_t frame, bool* kindNotSupported) {
  if (kindNotSupported) *kindNotSupported = false;
  if (!HasEveryCall(dicom) || frame < 0) return {};
  void* handle = dicom.OpenDicomImage(utf8Path.c_str(), 0, 0, 0);
  if (!handle) return {};
  const auto close = [&](void* image) { dicom.CloseDicomImage(image); };
  std::unique_ptr<void, decltype(close)> image(handle, close);
  const int32_t status = dicom.GetStatus(handle);
  // Only grey-scale pictures are shown: a colour one (RGB, YBR, palette) is
  // well-formed, of a kind not shown.
  const bool colour = status == 0 && dicom.IsMonochrome(handle) == 0;
  // The flag is set before the null return, so a caller can tell a colour or unsupported image
  // from one the library could not read.
  if (kindNotSupported) *kindNotSupported = status == kDicomStatusKindNotSupported || colour;
  if (status != 0 || colour) return {};
  dicom.SetMinMaxWindow(handle, 0);
  void* data = nullptr;
  const uint32_t bytes = dicom.CreateWindowsDIB(handle, &data, 0, static_cast<uint32_t>(frame), 24);
  // The buffer is owned before the checks, so it is still freed when the byte count is zero.
  std::unique_ptr<void, FreeBuffer> buffer(data);
  if (!data || bytes == 0) return {};
  const int width = dicom.GetWidth(handle), height = dicom.GetHeight(handle);
  if (width <= 0 || height <= 0 || !AcceptablePictureSize(width, height)) return {};
  return ImageOfDibRows(static_cast<const uint8_t*>(data), bytes, width, height);
}

}  // namespace polvex
