#pragma once
// Pictures for picture objects from files and the host's byte buffers: JPEG
// through libjpeg with its fastest decoding, the other kinds through Qt's image
// readers. Every result is a 32-bit ARGB image; a null image means the bytes
// could not be decoded or the picture is larger than the kernel takes.
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kernel/codecs/picture_size_rule.h"

namespace polvex {

QImage DecodeJpegBuffer(const uint8_t* data, size_t size);
// The same as an opaque 32-bit (RGB32) picture, the form raster layers keep.
QImage DecodeJpegBufferOpaque(const uint8_t* data, size_t size);
QImage DecodePictureBuffer(const uint8_t* data, size_t size);
// By the name's extension (any case; .JPEG is .JPG, .TIFF is .TIF): .JPG through
// the JPEG decoder; .PNG, .BMP, .GIF, .TIF and names without an extension
// through the image readers; other extensions are refused. fileName is Windows-1251.
QImage DecodePictureFile(std::string_view fileName);
// The bytes of a picture file (Windows-1251 name); empty when it cannot be read
// or is larger than any picture the kernel takes.
QByteArray ReadPictureFileBytes(std::string_view fileName);

}  // namespace polvex
