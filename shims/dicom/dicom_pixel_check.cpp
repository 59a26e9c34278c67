#include "dicom_pixel_check.h"

#include <dcmtk/dcmdata/dccodec.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include "jpeg_frame_header_walk.h"

namespace murnel {

namespace {

// The transfer syntaxes of ISO 10918 JPEG, whose decoder walks the markers.
bool IsJpegProcess(E_TransferSyntax xfer) {
  return (xfer >= EXS_JPEGProcess1 && xfer <= EXS_JPEGProcess29) || xfer == EXS_JPEGProcess14SV1;
}

// The first fragment of the first frame (item 0 is the offset table).
PixelDataVerdict CheckFirstJpegFragment(DcmElement& element, E_TransferSyntax xfer) {
  if (element.ident() != EVR_PixelData) return PixelDataVerdict::Damaged;
  DcmPixelSequence* sequence = nullptr;
  if (static_cast<DcmPixelData&>(element).getEncapsulatedRepresentation(xfer, nullptr, sequence).bad() || !sequence)
    return PixelDataVerdict::Damaged;
  DcmPixelItem* fragment = nullptr;
  Uint8* bytes = nullptr;
  if (sequence->getItem(fragment, 1).bad() || !fragment || fragment->getUint8Array(bytes).bad())
    return PixelDataVerdict::Damaged;
  return JpegFragmentReachesFrameHeader(bytes, fragment->getLength()) ? PixelDataVerdict::Decodable
                                                                      : PixelDataVerdict::Damaged;
}

}  // namespace

PixelDataVerdict CheckPixelData(DcmDataset& data) {
  const E_TransferSyntax xfer = data.getOriginalXfer();
  const DcmXfer syntax(xfer);
  if (syntax.isReferenced()) return PixelDataVerdict::KindNotSupported;
  DcmElement* element = nullptr;
  if (data.findAndGetElement(DCM_PixelData, element).bad() || !element) {
    const bool floating = data.tagExists(DCM_FloatPixelData) || data.tagExists(DCM_DoubleFloatPixelData);
    // A data set of no picture at all (a waveform, a report, a structure
    // set) has no rows either; one with rows but no pixels is left to DCMTK.
    const bool noPicture = !data.tagExists(DCM_Rows) && !data.tagExists(DCM_Columns);
    return floating || noPicture ? PixelDataVerdict::KindNotSupported : PixelDataVerdict::Decodable;
  }
  if (!syntax.isEncapsulated()) return PixelDataVerdict::Decodable;
  if (!DcmCodecList::canChangeCoding(xfer, EXS_LittleEndianExplicit)) return PixelDataVerdict::KindNotSupported;
  return IsJpegProcess(xfer) ? CheckFirstJpegFragment(*element, xfer) : PixelDataVerdict::Decodable;
}

}  // namespace murnel
