// DICOM files through the DICOM stand-in, with the calls the kernel makes to
// count the frames and to turn the first frame into picture rows.
#include "tests/fuzz/dicom_open_calls.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto path = pv::fuzz::WriteScratchFile("image.dcm", data, size);
  pv::fuzz::OpenDicomAsTheKernelDoes(path.c_str());
  return 0;
}
