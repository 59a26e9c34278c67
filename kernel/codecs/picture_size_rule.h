#pragma once
// The one size rule every picture entry applies before any pixel is
// allocated: the declared size within the kernel's limits, and for JPEG bytes
// enough data to fill that size.
#include <cstddef>
#include <cstdint>

namespace polvex {

// Larger pictures are refused before their pixels are allocated.
inline constexpr int kMaxPictureSide = 32768;
inline constexpr long long kMaxPicturePixels = 64LL * 1024 * 1024;

bool AcceptablePictureSize(long long width, long long height);

enum class JpegSizeCheck {
  NotJpeg,     // no JPEG start marker, or no readable header: left to the decoders
  Acceptable,  // the declared size passes the rule and the bytes can fill it
  Refused,     // too large, or fewer bytes than such a picture needs
};

// Reads only the header of JPEG bytes. Huffman-coded data spends at least one
// bit on each 8 x 8 block of its fullest component, so bytes that cannot hold
// that many bits end before the picture does.
JpegSizeCheck CheckJpegSize(const uint8_t* data, size_t size);

}  // namespace polvex
