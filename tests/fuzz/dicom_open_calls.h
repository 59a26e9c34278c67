#pragma once
// The calls the kernel makes on a DICOM file through the DICOM stand-in: open
// it, count its frames and turn the first frame into picture rows.
#include "shims/dicom/murnel_dicom.h"

#include <cstdlib>

namespace pv::fuzz {

inline void OpenDicomAsTheKernelDoes(const char* path) {
  void* image = OpenDicomImage(path, 0, 0, 0);
  if (!image) return;
  if (GetStatus(image) == 0) {
    GetFrameCount(image);
    IsMonochrome(image);
    SetMinMaxWindow(image, 0);
    void* rows = nullptr;
    CreateWindowsDIB(image, &rows, 0, 0, 24);
    std::free(rows);
    GetWidth(image);
    GetHeight(image);
  }
  CloseDicomImage(image);
}

}  // namespace pv::fuzz
