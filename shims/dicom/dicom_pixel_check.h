// What the stand-in tells of a data set's pixel data before DCMTK decodes it:
// pixels of a kind no registered decoder takes (JPEG 2000, video, pixels
// held elsewhere, floating-point pixel data, no pixels at all) are not
// supported, and a JPEG
// frame whose first fragment does not lead to its frame header is damaged.
#ifndef DICOM_PIXEL_CHECK_H
#define DICOM_PIXEL_CHECK_H

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

namespace murnel {

enum class PixelDataVerdict { Decodable, KindNotSupported, Damaged };

// Decoders must be registered before. A data set without pixel data of any
// kind and without rows and columns is no picture (a waveform, a report, a
// structure set): not supported. One that has rows is left to DCMTK
// (Decodable), which then reports the missing pixels.
PixelDataVerdict CheckPixelData(DcmDataset& data);

}  // namespace murnel

#endif
