#include "dicom_wide_samples.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcelem.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <utility>

namespace murnel {

namespace {

// Whether the machine keeps the low byte of a number first.
bool LittleEndianMachine() {
  const Uint16 one = 1;
  return *reinterpret_cast<const Uint8*>(&one) == 1;
}

}  // namespace

bool OrderWideBigEndianSamples(DcmDataset& data) {
  const DcmXfer syntax(data.getOriginalXfer());
  if (syntax.isEncapsulated() || syntax.getByteOrder() != EBO_BigEndian) return true;
  Uint16 bitsAllocated = 0;
  if (data.findAndGetUint16(DCM_BitsAllocated, bitsAllocated).bad() || bitsAllocated <= 16) return true;
  if (bitsAllocated != 32) return false;
  DcmElement* pixels = nullptr;
  if (data.findAndGetElement(DCM_PixelData, pixels).bad() || !pixels) return true;
  // On a big-endian machine the words are already in the samples' order.
  if (!LittleEndianMachine()) return true;
  Uint16* words = nullptr;
  if (pixels->getUint16Array(words).bad() || !words) return false;
  const unsigned long count = pixels->getLength() / sizeof(Uint16);
  for (unsigned long i = 0; i + 1 < count; i += 2) std::swap(words[i], words[i + 1]);
  return true;
}

}  // namespace murnel
