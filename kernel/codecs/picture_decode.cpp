/*
 * Turns picture bytes or files into QImages within the limits of AcceptablePictureSize and
 * CheckJpegSize. JPEG data first goes through a direct libjpeg path into a 32-bit image, with
 * decoder errors turned into a longjmp back into DecodeJpegInto; data that path turns down goes to
 * the Qt image reader, unless the data ended early. File names arrive in code page 1251 and are
 * converted to UTF-8 before opening, and files over 512 MiB are not read.
 */
#include "kernel/codecs/picture_decode.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImageReader>

#include <csetjmp>
#include <string>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/large_image.h"
#include "platform/cp1251.h"

namespace polvex {

namespace {

constexpr qint64 kMaxPictureFileBytes = 512LL * 1024 * 1024;

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool endedEarly = false;
};

// libjpeg's default error exit ends the process; jumping back lets DecodeJpegInto tear the decoder
// down and return false.
void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Data that ends before the picture does is an error, not a grey remainder.
void JpegStopAtEarlyEnd(j_common_ptr info, int level) {
  // Only a warning (negative level) that the data ended early aborts; every other message is
  // dropped.
  if (level >= 0 || info->err->msg_code != JWRN_JPEG_EOF) return;
  reinterpret_cast<JpegError*>(info->err)->endedEarly = true;
  JpegErrorExit(info);
}

// Decodes into image; false on any error of the decoder (endedEarly tells
// whether the data stopped short). Nothing with a destructor is made between
// setjmp and the decoder's calls.
bool DecodeJpegInto(const uint8_t* data, size_t size, QImage& image, bool& endedEarly) {
  jpeg_decompress_struct info{};
  JpegError error{};
  endedEarly = false;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegErrorExit;
  error.manager.emit_message = JpegStopAtEarlyEnd;
  jpeg_create_decompress(&info);
  // setjmp returns non-zero when JpegErrorExit jumps back, and the decoder is destroyed there.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    endedEarly = error.endedEarly;
    return false;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  // The header and size checks come before any memory is taken for pixels.
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !AcceptablePictureSize(info.image_width, info.image_height) ||
      info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_EXT_BGRX;  // the byte order of a 32-bit image row
  // The fast integer DCT and plain upsampling trade some quality for speed.
  info.dct_method = JDCT_IFAST;
  info.do_fancy_upsampling = FALSE;
  jpeg_start_decompress(&info);
  image = platform::MakeLargeImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                                  QImage::Format_RGB32);
  if (image.isNull()) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Each row is decoded straight into the matching scan line of the image.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

QImage ReadWith(QImageReader& reader) {
  const QSize size = reader.size();
  // A size in the header is checked before decoding when the format gives one, and again on the
  // decoded picture.
  if (size.isValid() && !AcceptablePictureSize(size.width(), size.height())) return {};
  QImage picture = reader.read();
  if (picture.isNull() || !AcceptablePictureSize(picture.width(), picture.height())) return {};
  return picture.convertToFormat(QImage::Format_ARGB32);
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  // An unopenable or oversized file gives an empty array, which callers take as failure.
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileBytes) return {};
  return file.readAll();
}

}  // namespace

QImage DecodeJpegBufferOpaque(const uint8_t* data, size_t size) {
  if (!data || size < 1 || CheckJpegSize(data, size) == JpegSizeCheck::Refused) return {};
  QImage image;
  bool endedEarly = false;
  // Truncated data is refused outright rather than handed to the slow reader.
  if (!DecodeJpegInto(data, size, image, endedEarly)) {
    // CMYK and other kinds the fast path leaves out still decode the slow way.
    return endedEarly ? QImage() : DecodePictureBuffer(data, size).convertToFormat(QImage::Format_RGB32);
  }
  return image;
}

QImage DecodeJpegBuffer(const uint8_t* data, size_t size) {
  // The same picture in the alpha format the other decoders give.
  return DecodeJpegBufferOpaque(data, size).convertToFormat(QImage::Format_ARGB32);
}

QImage DecodePictureBuffer(const uint8_t* data, size_t size) {
  if (!data || size < 1 || size > static_cast<size_t>(kMaxPictureFileBytes)) return {};
  if (CheckJpegSize(data, size) == JpegSizeCheck::Refused) return {};
  // fromRawData shares the caller's bytes without copying, so they must outlive the reader.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return ReadWith(reader);
}

QImage DecodePictureFile(std::string_view fileName) {
  const std::string name(fileName);
  const size_t slash = name.find_last_of("/\\");
  const size_t dot = name.find_last_of('.');
  // A dot counts only after the last slash, so a dot in a folder name is ignored; e.g.
  // "maps.v2/tile" has no extension.
  std::string ext = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? name.substr(dot) : "";
  for (char& c : ext)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (ext == ".JPEG") ext = ".JPG";
  if (ext == ".TIFF") ext = ".TIF";
  const QString path = QString::fromStdString(platform::Cp1251ToUtf8(name));
  if (ext == ".JPG") {
    const QByteArray bytes = ReadWholeFile(path);
    if (bytes.isEmpty()) return {};
    return DecodeJpegBuffer(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
  // Names without an extension are tried too; other extensions are refused without reading the
  // file.
  if (!(ext.empty() || ext == ".PNG" || ext == ".BMP" || ext == ".GIF" || ext == ".TIF")) return {};
  const QByteArray bytes = ReadWholeFile(path);
  if (bytes.isEmpty()) return {};
  return DecodePictureBuffer(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

QByteArray ReadPictureFileBytes(std::string_view fileName) {
  return ReadWholeFile(QString::fromStdString(platform::Cp1251ToUtf8(fileName)));
}

}  // namespace polvex
