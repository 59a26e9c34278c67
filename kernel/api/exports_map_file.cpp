// Exported functions: the whole map in the kernel's own file.
#include "kernel/api/export_guard.h"
#include "kernel/mapfile/map_bin_reader.h"
#include "kernel/mapfile/map_bin_writer.h"

using polvex::TMapView;
using polvex::WithView;

extern "C" {

// A null name gives 0 after the view lookup; the writer's result is returned as is.
pv_bool WriteToBinFile(PvMapView* view, const char* fileName) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    return fileName ? polvex::WriteToBinFile(v, fileName) : 0;
  });
}

// Mirrors WriteToBinFile; whether the view's current layers are replaced is left to
// polvex::ReadFromBinFile.
pv_bool ReadFromBinFile(PvMapView* view, const char* fileName) noexcept {
  return WithView<pv_bool>(view, 0, [&](TMapView& v) -> pv_bool {
    return fileName ? polvex::ReadFromBinFile(v, fileName) : 0;
  });
}

}  // extern "C"
