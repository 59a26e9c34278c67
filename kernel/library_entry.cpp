// The kernel library's load hook. Views load their resource bitmaps from the
// resources compiled into this library; nothing else happens at load time.
namespace polvex {
namespace {
struct LibraryEntry {
  LibraryEntry() = default;
};
[[maybe_unused]] const LibraryEntry libraryEntry;
}  // namespace
}  // namespace polvex
