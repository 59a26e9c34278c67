/*
 * Applies the kernel's picture size limits. For JPEG bytes it reads only the header through
 * libjpeg and compares the declared size and the number of bytes on hand with those limits. A
 * libjpeg error becomes a longjmp back into CheckJpegSize, which destroys the decompressor and
 * reports NotJpeg.
 */
#include "kernel/codecs/picture_size_rule.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace polvex {
namespace {

struct HeaderError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// error_exit must not return to libjpeg. The cast holds because manager is HeaderError's first
// member, so info->err is the HeaderError's address.
void HeaderErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<HeaderError*>(info->err)->jump, 1); }
void HeaderQuiet(j_common_ptr, int) {}

// Bytes the scans need at the least: one bit per block of the fullest component.
long long LeastScanBytes(const jpeg_decompress_struct& info) {
  long long blocks = 0;
  for (int c = 0; c < info.num_components; ++c)
    blocks = std::max(blocks, static_cast<long long>(info.comp_info[c].width_in_blocks) *
                                  static_cast<long long>(info.comp_info[c].height_in_blocks));
  // Example: a one-component 4096 x 4096 picture has 512 x 512 = 262144 blocks, so at least 32768
  // bytes.
  return blocks / 8;
}

}  // namespace

bool AcceptablePictureSize(long long width, long long height) {
  // The product is reached only after both sides are capped at 32768, so it cannot overflow. 8192
  // x 8192 = 67108864 passes exactly at the limit.
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

JpegSizeCheck CheckJpegSize(const uint8_t* data, size_t size) {
  if (!data || size < 2 || data[0] != 0xFF || data[1] != 0xD8) return JpegSizeCheck::NotJpeg;
  jpeg_decompress_struct info{};
  HeaderError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = HeaderErrorExit;
  error.manager.emit_message = HeaderQuiet;
  jpeg_create_decompress(&info);
  // setjmp returns nonzero only after HeaderErrorExit jumps.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return JpegSizeCheck::NotJpeg;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  JpegSizeCheck result = JpegSizeCheck::NotJpeg;
  if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
    const bool fits = AcceptablePictureSize(info.image_width, info.image_height);
    // Arithmetic-coded data is exempt from the one-bit-per-block bound.
    const bool filled = info.arith_code || static_cast<long long>(size) >= LeastScanBytes(info);
    result = fits && filled ? JpegSizeCheck::Acceptable : JpegSizeCheck::Refused;
  }
  jpeg_destroy_decompress(&info);
  return result;
}

}  // namespace polvex
