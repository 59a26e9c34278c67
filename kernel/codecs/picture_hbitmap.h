#pragma once
// Pictures for raster layers from PNG, GIF, TIFF (and any kind the image
// readers know) files or byte buffers: decoded, then composed over the colour
// of their top-left pixel, so that transparent parts show that colour.
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace polvex {

// The view's decoder state: only whether it was started.
void StartGdiplus(int32_t& started);
void StopGdiplus(int32_t& started);

// An opaque 32-bit picture, null when the bytes cannot be decoded (nothing is
// reported). started (may be null) is the view's decoder state, started first.
// fileName is Windows-1251.
QImage LoadPictureFileAsHBitmap(int32_t* started, std::string_view fileName);
QImage LoadPictureBufferAsHBitmap(int32_t* started, const uint8_t* data, size_t size);

}  // namespace polvex
