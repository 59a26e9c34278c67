#include "platform/large_image.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <future>
#include <limits>
#include <mutex>
#include <optional>

namespace platform {

namespace {

// The page sizes of x86-64; memory aligned to a huge page can be mapped by whole huge pages.
constexpr std::size_t kSmallPage = 4096;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Pictures from this size on get memory of their own with every page put in
// place by one call before they are written: faulted in one by one as they
// are first written, the pages of a picture of a few megabytes cost up to
// twice as much processor time. Smaller pictures come from QImage's own
// allocation.
constexpr std::size_t kOwnMemoryBytes = std::size_t{1} << 20;

// Pictures from this size on may also be backed by huge pages. A fresh huge
// page is cleared whole when first touched, and in a young process its memory
// is often not yet backed by the host: for the window image and other
// pictures of a few megabytes that costs more than the page faults it saves;
// large rasters, made again and again while the program runs, gain.
constexpr std::size_t kHugePictureBytes = std::size_t{16} << 20;

constexpr std::size_t RoundUp(std::size_t bytes, std::size_t page) { return (bytes + page - 1) & ~(page - 1); }

struct Mapping {
  void* base;
  std::size_t length;
};

void Unmap(void* info) {
  const Mapping* mapping = static_cast<Mapping*>(info);
  ::munmap(mapping->base, mapping->length);
  delete mapping;
}

// Puts every page of the memory in place, writable, in one call. Only a
// saving: where the system cannot (before Linux 5.14) the pages come as they
// are first touched.
void Populate(void* memory, std::size_t length) { ::madvise(memory, length, MADV_POPULATE_WRITE); }

// `length` bytes (whole small pages), their pages in place; null when they cannot be mapped.
void* MapPopulated(std::size_t length) {
  void* memory = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  Populate(memory, length);
  return memory;
}

// `length` bytes (whole small pages) at an address aligned to a huge page, the
// whole huge pages among them advised to be backed by huge pages, their pages
// in place; null when they cannot be mapped.
void* MapForHugePages(std::size_t length) {
  const std::size_t mapped = length + kHugePage;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(start, kHugePage);
  if (aligned > start) ::munmap(raw, aligned - start);
  const std::uintptr_t tail = aligned + length, end = start + mapped;
  if (end > tail) ::munmap(reinterpret_cast<void*>(tail), end - tail);
  // Only a hint: where huge pages are not offered the memory is used as it is.
  // The part past the last whole huge page stays in small pages.
  ::madvise(reinterpret_cast<void*>(aligned), length & ~(kHugePage - 1), MADV_HUGEPAGE);
  Populate(reinterpret_cast<void*>(aligned), length);
  return reinterpret_cast<void*>(aligned);
}

struct Layout {
  std::size_t bytesPerLine = 0;
  std::size_t length = 0;  // of a mapping of its own; 0 when the picture gets none
};

// Null layout when the size or format is impossible.
std::optional<Layout> LayoutOf(int width, int height, QImage::Format format) {
  if (width <= 0 || height <= 0) return std::nullopt;
  const QImage probe(1, 1, format);
  if (probe.isNull()) return std::nullopt;
  Layout layout;
  layout.bytesPerLine = ((static_cast<std::size_t>(width) * probe.depth() + 31) / 32) * 4;
  if (layout.bytesPerLine > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max()) / static_cast<std::size_t>(height))
    return std::nullopt;
  const std::size_t bytes = layout.bytesPerLine * static_cast<std::size_t>(height);
  if (bytes >= kOwnMemoryBytes) layout.length = RoundUp(bytes, kSmallPage);
  return layout;
}

// A picture as MakeLargeImage makes it, each pixel written once, with the fill.
QImage FilledImage(int width, int height, QImage::Format format, QRgb fill) {
  QImage picture = MakeLargeImage(width, height, format);
  if (!picture.isNull()) picture.fill(fill);
  return picture;
}

// The picture made ready by PrepareFilledImage, until a MakeFilledImage takes or drops it.
struct PreparedPicture {
  std::mutex lock;
  QSize size;
  QImage::Format format = QImage::Format_Invalid;
  QRgb fill = 0;
  std::future<QImage> picture;
};

PreparedPicture& Prepared() {
  static PreparedPicture prepared;
  return prepared;
}

// The prepared picture, whatever it is; an invalid future when none waits.
std::future<QImage> TakePrepared(QSize& size, QImage::Format& format, QRgb& fill) {
  PreparedPicture& prepared = Prepared();
  const std::lock_guard guard(prepared.lock);
  size = prepared.size;
  format = prepared.format;
  fill = prepared.fill;
  return std::move(prepared.picture);
}

}  // namespace

QImage MakeLargeImage(int width, int height, QImage::Format format) {
  const std::optional<Layout> layout = LayoutOf(width, height, format);
  if (!layout) return QImage();
  if (layout->length == 0) return QImage(width, height, format);
  const std::size_t length = layout->length;
  void* memory = length >= kHugePictureBytes ? MapForHugePages(length) : MapPopulated(length);
  if (!memory) return QImage(width, height, format);
  auto* mapping = new Mapping{memory, length};
  QImage image(static_cast<uchar*>(memory), width, height, static_cast<qsizetype>(layout->bytesPerLine), format,
               &Unmap, mapping);
  if (image.isNull()) {
    Unmap(mapping);
    return QImage(width, height, format);
  }
  return image;
}

QImage MakeFilledImage(int width, int height, QImage::Format format, QRgb fill) {
  QSize preparedSize;
  QImage::Format preparedFormat = QImage::Format_Invalid;
  QRgb preparedFill = 0;
  // A prepared picture that does not match is let go here (once it is made).
  std::future<QImage> prepared = TakePrepared(preparedSize, preparedFormat, preparedFill);
  if (prepared.valid() && preparedSize == QSize(width, height) && preparedFormat == format && preparedFill == fill) {
    QImage picture = prepared.get();
    if (!picture.isNull()) return picture;
  }
  return FilledImage(width, height, format, fill);
}

void PrepareFilledImage(int width, int height, QImage::Format format, QRgb fill) {
  if (width <= 0 || height <= 0) return;
  PreparedPicture& prepared = Prepared();
  const std::lock_guard guard(prepared.lock);
  if (prepared.picture.valid()) return;
  prepared.size = QSize(width, height);
  prepared.format = format;
  prepared.fill = fill;
  prepared.picture = std::async(std::launch::async, FilledImage, width, height, format, fill);
}

}  // namespace platform
