#pragma once
// The kind of samples a TIFF file holds, read from its first image directory:
// the image readers decode 1- to 16-bit integer samples and nothing else, so
// a TIFF they fail on is of a kind they do not take when its samples are
// floating-point or complex numbers or integers wider than 16 bits.
#include <cstddef>
#include <cstdint>

namespace polvex {

// True for TIFF (and BigTIFF) bytes whose first directory declares such
// samples; false for other bytes and for a directory that cannot be read.
bool TiffSamplesNotSupported(const uint8_t* data, size_t size);

}  // namespace polvex
