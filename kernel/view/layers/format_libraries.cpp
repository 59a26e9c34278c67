// Binding the format libraries by name, and the few calls the view makes itself.
#include "kernel/view/layers/format_libraries.h"

#include "kernel/codecs/picture_hbitmap.h"
#include "kernel/model/layer/format_services.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"
#include "platform/cp1251.h"
#include "kernel/model/layer/small_helpers.h"
#include "platform/message_box.h"

#include <atomic>
#include <string>

namespace polvex {

namespace {

// Returns the loaded library, or null after a message. A null flag reports every failure.
// Otherwise exchange lets only the first failure through for the whole process.
std::unique_ptr<platform::LoadedLibrary> LoadOrReport(TMapView& view, const char* windowsName,
                                                      std::atomic<bool>* reportedOnce) {
  auto library = platform::LoadedLibrary::Load(windowsName);
  if (library) return library;
  if (!reportedOnce || !reportedOnce->exchange(true)) {
    // The message is converted to CP1251 before the file name is appended.
    std::string text = platform::Utf8ToCp1251("Не найден файл ");
    text += windowsName;
    ShowError(view, nullptr, text, "Error", platform::MB_OK);
  }
  return nullptr;
}

// These flags are process-wide, so a failure is reported once across all views.
std::atomic<bool> shapelibReported{false};
std::atomic<bool> murnelReported{false};


}  // namespace

bool FormatLibraries::LoadMitab(TMapView& view) {
  // Once loaded, the library is reused. After a failure the member stays null, so the next call
  // tries again.
  if (mitab_) return true;
  mitab_ = LoadOrReport(view, "mitab_cdecl.dll", nullptr);
  if (mitab_) mitabCalls_ = BindMitabCalls(*mitab_);
  return mitab_ != nullptr;
}

bool FormatLibraries::LoadShapelib(TMapView& view) {
  if (shapelib_) return true;
  shapelib_ = LoadOrReport(view, "Shapelib.dll", &shapelibReported);
  if (shapelib_) shapelibCalls_ = BindShapelibCalls(*shapelib_);
  return shapelib_ != nullptr;
}

bool FormatLibraries::LoadMurnel(TMapView& view) {
  if (murnel_) return true;
  murnel_ = LoadOrReport(view, "Murnel.dll", &murnelReported);
  // The DICOM calls are bound only when the library is present.
  if (!murnel_) return false;
  // A missing entry point stays null; callers check before they call.
  dicom_.OpenDicomImage = murnel_->Function<DicomCalls::OpenFn>("OpenDicomImage");
  dicom_.CloseDicomImage = murnel_->Function<DicomCalls::CloseFn>("CloseDicomImage");
  dicom_.GetStatus = murnel_->Function<DicomCalls::HandleFn>("GetStatus");
  dicom_.GetFrameCount = murnel_->Function<DicomCalls::HandleFn>("GetFrameCount");
  dicom_.IsMonochrome = murnel_->Function<DicomCalls::HandleFn>("IsMonochrome");
  dicom_.SetMinMaxWindow = murnel_->Function<DicomCalls::WindowFn>("SetMinMaxWindow");
  dicom_.CreateWindowsDIB = murnel_->Function<DicomCalls::DibFn>("CreateWindowsDIB");
  dicom_.GetWidth = murnel_->Function<DicomCalls::HandleFn>("GetWidth");
  dicom_.GetHeight = murnel_->Function<DicomCalls::HandleFn>("GetHeight");
  return true;
}

void FormatLibraries::Unload() {
  // The call tables are cleared before the libraries are released, so no function pointer outlives
  // its library.
  StopGdiplus(gdiplusStarted_);
  dicom_ = {};
  mitabCalls_ = {};
  shapelibCalls_ = {};
  murnel_.reset();
  shapelib_.reset();
  mitab_.reset();
}

const MitabCalls* ViewMitabCalls(TMapView* view) {
  // The library is loaded on first use. A null view or a failed load gives null.
  if (!view || !view->Libraries().LoadMitab(*view)) return nullptr;
  return &view->Libraries().Mitab();
}

const ShapelibCalls* ViewShapelibCalls(TMapView* view) {
  if (!view || !view->Libraries().LoadShapelib(*view)) return nullptr;
  return &view->Libraries().Shapelib();
}

const std::vector<int32_t>* ViewFieldSelection(const TMapView* view) {
  // Null when there is no view or it has no field selection.
  return view && HasFieldSelection(*view) ? &FieldSelection(*view) : nullptr;
}

int32_t DicomFrameCount(TMapView& view, std::string_view fileName) {
  FormatLibraries& libraries = view.Libraries();
  if (!libraries.LoadMurnel(view)) return -1;
  const DicomCalls& dicom = libraries.Dicom();
  // −1 is returned when the library or any of the four calls used here is missing, when the file
  // does not open, or when its status is not 0.
  if (!dicom.OpenDicomImage || !dicom.CloseDicomImage || !dicom.GetStatus || !dicom.GetFrameCount)
    return -1;
  // The CP1251 name is converted to UTF-8 for the library.
  const std::string name = platform::Cp1251ToUtf8(fileName);
  void* image = dicom.OpenDicomImage(name.c_str(), 0, 0, 0);
  if (!image) return -1;
  // The image is closed on every path after it has been opened.
  if (dicom.GetStatus(image) != 0) {
    dicom.CloseDicomImage(image);
    return -1;
  }
  const int32_t frames = dicom.GetFrameCount(image);
  dicom.CloseDicomImage(image);
  return frames;
}

LayerWriteTarget ResolveLayerWriteTarget(std::string_view fileName) {
  const size_t slash = fileName.find_last_of("/\\");
  const size_t baseStart = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = fileName.find_last_of('.');
  // A dot only counts as an extension inside the base name. "dir.v2/map" has none and is returned
  // as it is.
  const bool hasExtension = dot != std::string_view::npos && dot >= baseStart;
  if (!hasExtension) return {false, std::string(fileName)};
  // The extension is upper-cased, so the ASCII comparison ignores case.
  const std::string extension = UpperAscii(fileName.substr(dot));
  if (extension == ".SHP") return {true, std::string(fileName)};
  if (extension == ".TAB" || extension == ".MIF") return {false, std::string(fileName)};
  // Any other extension is replaced by ".tab". "roads.dat" becomes "roads.tab", written as a
  // non-SHP target.
  return {false, std::string(fileName.substr(0, dot)) + ".tab"};
}

}  // namespace polvex
