// Reading a DICOM file with its header (the 128-byte preamble, "DICM" and the
// meta group) or as a bare data set. DCMTK tells a bare data set's byte order
// and VR encoding from its bytes but not the compression of its pixels: pixel
// data of undefined length is read once more as compressed, and its
// compression is told by the first fragment's bytes.
#ifndef DICOM_FILE_LOAD_H
#define DICOM_FILE_LOAD_H

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcfilefo.h>

namespace murnel {

OFCondition LoadDicomFile(const char* fileName, DcmFileFormat& file);

}  // namespace murnel

#endif
