// DICOM files through the DICOM stand-in, with the calls the kernel makes to
// count the frames and to turn the first frame into picture rows.
#include "shims/dicom/murnel_dicom.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = pv::fuzz::WriteScratchFile("image.dcm", data, size);
  void* image = OpenDicomImage(path.c_str(), 0, 0, 0);
  if (!image) return 0;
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
  return 0;
}
