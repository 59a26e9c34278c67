// Uncompressed big-endian pixel data of samples wider than 16 bits. DCMTK
// reads pixel data (OW) as 16-bit words and puts the bytes of each word in
// the machine's order, which leaves the two halves of a 32-bit sample in the
// file's order: high half first.
#ifndef DICOM_WIDE_SAMPLES_H
#define DICOM_WIDE_SAMPLES_H

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdatset.h>

namespace murnel {

// Puts the halves of every 32-bit sample of such pixel data in the machine's
// order; false for samples of another width over 16 bits (which are left as
// they are, and are not to be decoded). True, with nothing changed, for any
// other data set.
bool OrderWideBigEndianSamples(DcmDataset& data);

}  // namespace murnel

#endif
