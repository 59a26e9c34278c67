/*
 * Reads a DICOM file with DCMTK's own detection, then checks for a bare data set read as
 * uncompressed whose pixel data nevertheless has undefined length. Such a file is read a second
 * time as encapsulated. The bytes of its first fragment are matched against JPEG 2000 signatures,
 * the JPEG marker walk and an RLE header. The file is then loaded once more in the syntax they
 * point to.
 */
#include "dicom_file_load.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <cstring>

#include "jpeg_frame_header_walk.h"

namespace murnel {

namespace {

// Any compressed syntax reads the fragments alike: explicit VR, little endian.
constexpr E_TransferSyntax kAnyCompression = EXS_JPEGProcess14SV1;

uint32_t LittleEndian32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}

E_TransferSyntax JpegSyntax(uint8_t frameMarker) {
  switch (frameMarker) {
    case 0xC0:
      return EXS_JPEGProcess1;
    case 0xC1:
      return EXS_JPEGProcess2_4;
    case 0xC2:
      return EXS_JPEGProcess10_12;
    case 0xC3:
      return EXS_JPEGProcess14SV1;
    case kJpegLsFrameMarker:
      return EXS_JPEGLSLossless;
    default:
      return EXS_Unknown;
  }
}

// The compression whose stream the bytes begin, as far as a decoder or a
// refusal of this library depends on it.
E_TransferSyntax CompressionOfFragment(const uint8_t* bytes, size_t size) {
  static constexpr uint8_t kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
  static constexpr uint8_t kJp2Signature[] = {0, 0, 0, 0x0C, 'j', 'P', ' ', ' '};
  if ((size >= sizeof kCodestream && std::memcmp(bytes, kCodestream, sizeof kCodestream) == 0) ||
      (size >= sizeof kJp2Signature && std::memcmp(bytes, kJp2Signature, sizeof kJp2Signature) == 0))
    return EXS_JPEG2000;
  if (const auto header = WalkToJpegFrameHeader(bytes, size)) return JpegSyntax(header->marker);
  // An RLE frame opens with a 64-byte header: its segment count (1 to 15) and
  // the first segment's offset, 64.
  constexpr uint32_t kRleHeaderBytes = 64, kMostRleSegments = 15;
  // Example: a header beginning 02 00 00 00 40 00 00 00 gives a count of 2 and an offset of 64, so
  // it is taken as RLE; the size check keeps all eight bytes read inside the fragment.
  if (size >= kRleHeaderBytes && LittleEndian32(bytes) >= 1 && LittleEndian32(bytes) <= kMostRleSegments &&
      LittleEndian32(bytes + 4) == kRleHeaderBytes)
    return EXS_RLELossless;
  return EXS_Unknown;
}

E_TransferSyntax CompressionOfBareDataSet(const char* fileName) {
  DcmFileFormat compressed;
  // ERM_dataset reads without a meta header, and the compressed syntax makes DCMTK parse the pixel
  // data as a fragment sequence.
  if (compressed.loadFile(fileName, kAnyCompression, EGL_noChange, DCM_MaxReadLength, ERM_dataset).bad())
    return EXS_Unknown;
  DcmElement* element = nullptr;
  DcmPixelSequence* sequence = nullptr;
  DcmPixelItem* fragment = nullptr;
  Uint8* bytes = nullptr;
  if (compressed.getDataset()->findAndGetElement(DCM_PixelData, element).bad() || element->ident() != EVR_PixelData ||
      static_cast<DcmPixelData*>(element)->getEncapsulatedRepresentation(kAnyCompression, nullptr, sequence).bad() ||
      !sequence || sequence->getItem(fragment, 1).bad() || !fragment || fragment->getUint8Array(bytes).bad() || !bytes)
    return EXS_Unknown;
  return CompressionOfFragment(bytes, fragment->getLength());
}

}  // namespace

OFCondition LoadDicomFile(const char* fileName, DcmFileFormat& file) {
  const OFCondition loaded = file.loadFile(fileName, EXS_Unknown, EGL_noChange, DCM_MaxReadLength, ERM_autoDetect);
  // A failed read, or a file that has a meta group and so names its own transfer syntax, keeps the
  // first result.
  if (loaded.bad() || file.getMetaInfo()->card() != 0) return loaded;
  DcmDataset& data = *file.getDataset();
  DcmElement* pixels = nullptr;
  if (DcmXfer(data.getOriginalXfer()).isEncapsulated() || data.findAndGetElement(DCM_PixelData, pixels).bad() ||
      pixels->getLengthField() != DCM_UndefinedLength)
    return loaded;
  const E_TransferSyntax compression = CompressionOfBareDataSet(fileName);
  // Unrecognised bytes leave the first read in place.
  if (compression == EXS_Unknown) return loaded;
  // The reload replaces what the first read put in file, and its condition is the result.
  return file.loadFile(fileName, compression, EGL_noChange, DCM_MaxReadLength, ERM_dataset);
}

}  // namespace murnel
