#pragma once
// The ECW decoding library, bound by name ("NCSEcw.dll") once per process.
// A library that cannot be loaded is reported and tried again at the next use.
// Reports go through the view's error report (a null view shows a message box).
#include <QImage>

#include <cstdint>
#include <string_view>

#include "kernel/codecs/ecw_view_handle.h"

namespace polvex {

class TMapView;

// An open view of an ECW file; closed when it is destroyed.
class EcwFileView {
 public:
  explicit EcwFileView(void* handle) : handle_(handle) {}
  ~EcwFileView();
  EcwFileView(const EcwFileView&) = delete;
  EcwFileView& operator=(const EcwFileView&) = delete;
  void* Handle() const { return handle_; }

 private:
  void* handle_;
};

// Loads the library and binds its five calls; false after the report
// "Ошибка открытия ECW библиотеки" + line break + the list of its files.
bool ECW_LoadLibrary(TMapView* view);
// Null after the library's or the file's failure was reported. fileName is Windows-1251.
TEcwView ECW_OpenFileView(TMapView* view, std::string_view fileName);
// The dataset size in pixels; false when the library cannot tell.
bool ECW_GetPictureSize(const EcwFileView& fileView, int32_t& width, int32_t& height);
// Reads the window (dataset pixels, corners included) resampled to the
// bitmap's size, row by row, into the 32-bit bitmap. A refused window is
// reported and gives false; rows that fail are left as they were and reported
// once ("Read line error") after the others were read, which still counts as read.
bool ECW_ReadView(TMapView* view, const EcwFileView& fileView, QImage& bitmap, int32_t left, int32_t top,
                  int32_t right, int32_t bottom);

}  // namespace polvex
