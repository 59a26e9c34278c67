/*
 * Binds the ECW library's calls once per process in a function-local static, opens file views,
 * reports the dataset size and reads a window into a bitmap. ECW_LoadLibrary must succeed before
 * any other call reaches the library. ECW_OpenFileView calls it first, and the size and read calls
 * reach the bound functions only through a view opened that way. Each EcwFileView closes its
 * handle through the bound close call when it is destroyed.
 */
#include "kernel/model/rasters/ecw_binding.h"

#include <string>
#include <vector>

#include "kernel/model/layer/view_services.h"
#include "platform/cp1251.h"
#include "platform/library_loader.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

// The first members of the library's file information record.
struct EcwFileInfo {
  // Only these leading members are read. The record belongs to the library and is never freed
  // here.
  uint32_t width;
  uint32_t height;
  uint16_t bands;
};

struct EcwCalls {
  using OpenFn = int32_t (*)(char* fileName, void** view, void* refresh);
  using InfoFn = int32_t (*)(void* view, EcwFileInfo** info);
  using SetFn = int32_t (*)(void* view, uint32_t bandCount, uint32_t* bands, uint32_t left, uint32_t top,
                            uint32_t right, uint32_t bottom, uint32_t width, uint32_t height);
  using LineFn = int32_t (*)(void* view, uint8_t* bgr);
  using CloseFn = int32_t (*)(void* view);
  OpenFn open = nullptr;
  InfoFn info = nullptr;
  SetFn set = nullptr;
  LineFn line = nullptr;
  CloseFn close = nullptr;
};

// Process-wide, as the library is; used on the window thread only.
struct EcwLibrary {
  std::unique_ptr<platform::LoadedLibrary> library;
  EcwCalls calls;
};

// Built on the first call and kept until the process ends, so a loaded library stays loaded until
// then.
EcwLibrary& Library() {
  static EcwLibrary instance;
  return instance;
}

void Report(TMapView* view, const std::string& text) { ShowViewError(view, text, "Error", platform::MB_OK); }

const EcwFileInfo* FileInfo(const EcwFileView& fileView) {
  const EcwCalls& c = Library().calls;
  EcwFileInfo* info = nullptr;
  // Null when the info call is not bound or returns nonzero; otherwise the pointer is the
  // library's own record.
  if (!c.info || c.info(fileView.Handle(), &info) != 0) return nullptr;
  return info;
}

}  // namespace

void EcwFileViewCloser::operator()(EcwFileView* view) const { delete view; }

EcwFileView::~EcwFileView() {
  const EcwCalls& c = Library().calls;
  // A null handle or an unbound close call leaves nothing to close.
  if (handle_ && c.close) c.close(handle_);
}

bool ECW_LoadLibrary(TMapView* view) {
  EcwLibrary& ecw = Library();
  // Only a fully bound library is stored, so a stored one returns at once and a failed attempt is
  // tried again on the next call.
  if (ecw.library) return true;
  auto library = platform::LoadedLibrary::Load("NCSEcw.dll");
  EcwCalls calls;
  if (library) {
    calls.open = library->Function<EcwCalls::OpenFn>("NCScbmOpenFileView");
    calls.info = library->Function<EcwCalls::InfoFn>("NCScbmGetViewFileInfo");
    calls.set = library->Function<EcwCalls::SetFn>("NCScbmSetFileView");
    calls.line = library->Function<EcwCalls::LineFn>("NCScbmReadViewLineBGR");
    calls.close = library->Function<EcwCalls::CloseFn>("NCScbmCloseFileView");
  }
  // When any of the five lookups fails, the local library is released on return and the stored
  // state stays empty.
  if (!library || !calls.open || !calls.info || !calls.set || !calls.line || !calls.close) {
    Report(view, platform::Utf8ToCp1251("Ошибка открытия ECW библиотеки\nУбедитесь в доступности файлов "
                                        "NCSEcw.dll, NCSUtil.dll, NCScnet.dll"));
    return false;
  }
  ecw.library = std::move(library);
  ecw.calls = calls;
  return true;
}

TEcwView ECW_OpenFileView(TMapView* view, std::string_view fileName) {
  if (!ECW_LoadLibrary(view)) return nullptr;
  // The library takes a UTF-8 name through a mutable buffer. The refresh callback is passed as
  // null.
  std::string name = platform::Cp1251ToUtf8(fileName);
  void* handle = nullptr;
  if (Library().calls.open(name.data(), &handle, nullptr) != 0 || !handle) {
    Report(view, "Could not open view for ECW file");
    return nullptr;
  }
  return TEcwView(new EcwFileView(handle));
}

bool ECW_GetPictureSize(const EcwFileView& fileView, int32_t& width, int32_t& height) {
  const EcwFileInfo* info = FileInfo(fileView);
  // Rejects sizes that a signed 32-bit int cannot hold, for example a width of 3000000000.
  if (!info || info->width > INT32_MAX || info->height > INT32_MAX) return false;
  width = static_cast<int32_t>(info->width);
  height = static_cast<int32_t>(info->height);
  return true;
}

bool ECW_ReadView(TMapView* view, const EcwFileView& fileView, QImage& bitmap, int32_t left, int32_t top,
                  int32_t right, int32_t bottom) {
  const EcwCalls& c = Library().calls;
  const EcwFileInfo* info = FileInfo(fileView);
  if (!info || bitmap.isNull() || left < 0 || top < 0 || right < left || bottom < top) return false;
  // Requests every band, numbered 0 to bands - 1.
  std::vector<uint32_t> bands(info->bands);
  for (uint32_t i = 0; i < bands.size(); ++i) bands[i] = i;
  const int width = bitmap.width(), height = bitmap.height();
  const int32_t set = c.set(fileView.Handle(), static_cast<uint32_t>(bands.size()), bands.data(),
                            static_cast<uint32_t>(left), static_cast<uint32_t>(top), static_cast<uint32_t>(right),
                            static_cast<uint32_t>(bottom), static_cast<uint32_t>(width),
                            static_cast<uint32_t>(height));
  if (set != 0) {
    Report(view, "ECW_SetFileView: " + std::to_string(set));
    return false;
  }
  // Rows are written as 32-bit QRgb words, so the bitmap must be RGB32 before scanLine is cast.
  if (bitmap.format() != QImage::Format_RGB32) bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  std::vector<uint8_t> line(static_cast<size_t>(width) * 3);
  bool failedLine = false;
  for (int y = 0; y < height; ++y) {
    if (c.line(fileView.Handle(), line.data()) != 0) {
      failedLine = true;
      // Each call reads the next row, so a failed row is skipped and the later rows still land on
      // their own lines.
      continue;
    }
    QRgb* row = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
    // The library delivers blue, green and red bytes for each pixel, so bytes 2, 1 and 0 become
    // red, green and blue.
    for (int x = 0; x < width; ++x) row[x] = qRgb(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
  }
  if (failedLine) Report(view, "Read line error");
  return true;
}

}  // namespace polvex
