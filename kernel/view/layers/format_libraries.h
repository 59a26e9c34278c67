#pragma once
// The format libraries a view binds on first need: the MapInfo table calls,
// the shapefile calls and the DICOM image calls, each loaded by its Windows
// name. A view keeps the libraries it loaded until it is torn down.
#include "kernel/codecs/dicom_calls.h"
#include "kernel/codecs/shp_calls.h"
#include "kernel/codecs/tab_calls.h"
#include "platform/library_loader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace polvex {

class TMapView;

class FormatLibraries {
 public:
  // Each binds its library the first time; false (after the view's error
  // report "Не найден файл <library>") when it cannot be loaded. The MapInfo
  // library's absence is reported every time, the other two once per process.
  bool LoadMitab(TMapView& view);
  bool LoadShapelib(TMapView& view);
  bool LoadMurnel(TMapView& view);
  bool MitabLoaded() const { return mitab_ != nullptr; }
  bool ShapelibLoaded() const { return shapelib_ != nullptr; }
  bool MurnelLoaded() const { return murnel_ != nullptr; }
  const DicomCalls& Dicom() const { return dicom_; }
  const MitabCalls& Mitab() const { return mitabCalls_; }
  const ShapelibCalls& Shapelib() const { return shapelibCalls_; }
  // The imaging library's started flag: set before the first picture this
  // view decodes through it (picture_hbitmap.h), cleared by Unload.
  int32_t& GdiplusStarted() { return gdiplusStarted_; }
  // Unloads what this view loaded and stops the imaging library.
  void Unload();

 private:
  std::unique_ptr<platform::LoadedLibrary> mitab_;
  std::unique_ptr<platform::LoadedLibrary> shapelib_;
  std::unique_ptr<platform::LoadedLibrary> murnel_;
  DicomCalls dicom_;
  MitabCalls mitabCalls_;
  ShapelibCalls shapelibCalls_;
  int32_t gdiplusStarted_ = 0;
};

// The number of frames of a DICOM file, -1 when the library or the file fails.
int32_t DicomFrameCount(TMapView& view, std::string_view fileName);

// Which library writes a layer file and under which name: an empty extension
// counts as a MapInfo table, ".SHP" goes to shapefiles, ".MIF" to a MapInfo
// interchange file under that name, and every other extension is written as a
// MapInfo table with ".tab" in its place.
struct LayerWriteTarget {
  bool shapefile;
  std::string path;
};
LayerWriteTarget ResolveLayerWriteTarget(std::string_view fileName);

}  // namespace polvex
