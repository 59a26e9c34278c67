#pragma once
// Memory for pictures of many megabytes, such as a decoded photo raster: taken
// in huge pages, so that filling the picture costs a few dozen page faults
// instead of thousands.
#include <QImage>

namespace polvex {

// An uninitialised 32-bit picture (RGB32 or ARGB32) of the size. Pictures below
// a few megabytes, and any when the memory cannot be mapped, are plain QImages.
// Null when a side is not positive or there is no memory.
QImage NewLargePicture(int width, int height, QImage::Format format);

}  // namespace polvex
