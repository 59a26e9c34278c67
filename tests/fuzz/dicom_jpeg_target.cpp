// Compressed DICOM frames through the DICOM stand-in: the input's first four
// bytes choose the transfer syntax (ISO 10918 JPEG processes and JPEG-LS),
// the bits stored, the rows and the columns; the rest is the frame's one
// fragment, written into a DICOM file that is opened and turned into rows
// as the kernel does.
#include "tests/fixtures/encapsulated_dicom.h"
#include "tests/fuzz/dicom_open_calls.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_target.h"

#include <array>

namespace {

constexpr std::array<const char*, 7> kSyntaxes = {
    "1.2.840.10008.1.2.4.50",  // baseline
    "1.2.840.10008.1.2.4.51",  // extended
    "1.2.840.10008.1.2.4.53",  // spectral selection
    "1.2.840.10008.1.2.4.55",  // progressive
    "1.2.840.10008.1.2.4.57",  // lossless
    "1.2.840.10008.1.2.4.70",  // lossless, first-order prediction
    "1.2.840.10008.1.2.4.80",  // JPEG-LS lossless
};
constexpr std::array<uint16_t, 3> kBitsStored = {8, 12, 16};
constexpr size_t kChoiceBytes = 4;
constexpr uint16_t kLargestSide = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  pv::fuzz::ScratchFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kChoiceBytes) return 0;
  pv_test::EncapsulatedFrame frame;
  frame.transferSyntaxUid = kSyntaxes[data[0] % kSyntaxes.size()];
  frame.bitsStored = kBitsStored[data[1] % kBitsStored.size()];
  frame.rows = static_cast<uint16_t>(1 + data[2] % kLargestSide);
  frame.columns = static_cast<uint16_t>(1 + data[3] % kLargestSide);
  frame.fragment = std::span<const uint8_t>(data + kChoiceBytes, size - kChoiceBytes);
  const auto path = pv::fuzz::ScratchFolder() / "frame.dcm";
  if (!pv_test::WriteEncapsulatedDicom(path.string(), frame)) return 0;
  pv::fuzz::OpenDicomAsTheKernelDoes(path.c_str());
  return 0;
}
