#pragma once
// The calls of the DICOM image library that the kernel makes, bound by name
// from the library; an entry point the library lacks stays null.
#include <cstdint>

namespace polvex {

// The library's status of a file whose pixels are of a kind it does not
// decode (0 is a usable image; any other status a file it cannot read).
inline constexpr int32_t kDicomStatusKindNotSupported = 5;

struct DicomCalls {
  using OpenFn = void* (*)(const char* fileName, int32_t flags, int32_t firstFrame, int32_t frameCount);
  using HandleFn = int32_t (*)(void* image);
  using CloseFn = void (*)(void* image);
  using WindowFn = int32_t (*)(void* image, int32_t ignoreExtremes);
  // Frame rows into a buffer the library makes with malloc; its size in bytes.
  using DibFn = uint32_t (*)(void* image, void** data, uint32_t size, uint32_t frame, int32_t bits);
  OpenFn OpenDicomImage = nullptr;
  CloseFn CloseDicomImage = nullptr;
  HandleFn GetStatus = nullptr;
  HandleFn GetFrameCount = nullptr;
  HandleFn IsMonochrome = nullptr;
  WindowFn SetMinMaxWindow = nullptr;
  DibFn CreateWindowsDIB = nullptr;
  HandleFn GetWidth = nullptr;
  HandleFn GetHeight = nullptr;
};

}  // namespace polvex
