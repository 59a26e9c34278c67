#include "platform/large_image.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include <sys/mman.h>

namespace platform {

namespace {

// The huge-page size of x86-64; memory aligned to it can be mapped by whole pages.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

void FreePixels(void* pixels) { std::free(pixels); }

}  // namespace

QImage MakeLargeImage(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return QImage();
  const QImage probe(1, 1, format);
  if (probe.isNull()) return QImage();
  const std::size_t bytesPerLine = ((static_cast<std::size_t>(width) * probe.depth() + 31) / 32) * 4;
  if (bytesPerLine > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) / static_cast<std::size_t>(height))
    return QImage();
  const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(height);
  if (bytes < kHugePage) return QImage(width, height, format);
  const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
  void* pixels = std::aligned_alloc(kHugePage, length);
  if (!pixels) return QImage();
  // Only a hint: where huge pages are not offered the memory is used as it is.
  madvise(pixels, length, MADV_HUGEPAGE);
  QImage image(static_cast<uchar*>(pixels), width, height, static_cast<qsizetype>(bytesPerLine), format, &FreePixels,
               pixels);
  if (image.isNull()) std::free(pixels);
  return image;
}

}  // namespace platform
