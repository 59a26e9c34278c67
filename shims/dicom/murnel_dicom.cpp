// The DICOM image calls of the stand-in library, each a thin wrapper of
// DCMTK's DicomImage. A file is read as a DICOM file or, without the file's
// header, as a bare data set; its pixel data is checked before DCMTK decodes
// it (dicom_pixel_check.h), and the samples of big-endian pixel data wider
// than 16 bits are put in order (dicom_wide_samples.h). The pixel buffer that
// CreateWindowsDIB hands out is made with malloc; the caller frees it with free.
#include "murnel_dicom.h"

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcrledrg.h>
#include <dcmtk/dcmimgle/dcmimage.h>
// Colour images (RGB, YBR, palette) are opened by dcmimage's classes, which
// this header registers with the image library when the library is loaded;
// without them every colour file reads as "missing colour support".
#include <dcmtk/dcmimage/diregist.h>
#include <dcmtk/dcmjpeg/djdecode.h>
#include <dcmtk/dcmjpls/djdecode.h>
#include <dcmtk/oflog/oflog.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

#include "dicom_file_load.h"
#include "dicom_pixel_check.h"
#include "dicom_wide_samples.h"

namespace {

// Once per process: the decoders of compressed transfer syntaxes, and DCMTK's
// own log kept quiet (a file that is no DICOM is an answer, not a warning).
void PrepareDecoders() {
  static std::once_flag once;
  std::call_once(once, [] {
    OFLog::configure(OFLogger::OFF_LOG_LEVEL);
    DJDecoderRegistration::registerCodecs();
    DJLSDecoderRegistration::registerCodecs();
    DcmRLEDecoderRegistration::registerCodecs();
  });
}

// An open file: its data set, and the image made of it unless its pixel data
// was refused before decoding (then refusal is the status).
struct OpenedFile {
  DcmFileFormat file;
  std::unique_ptr<DicomImage> image;
  EI_Status refusal = EIS_Normal;
};

OpenedFile* Opened(void* handle) { return static_cast<OpenedFile*>(handle); }
DicomImage* Image(void* handle) { return handle ? Opened(handle)->image.get() : nullptr; }

EI_Status Refusal(murnel::PixelDataVerdict verdict) {
  switch (verdict) {
    case murnel::PixelDataVerdict::KindNotSupported:
      return EIS_NotSupportedValue;
    case murnel::PixelDataVerdict::Damaged:
      return EIS_InvalidValue;
    case murnel::PixelDataVerdict::Decodable:
      break;
  }
  return EIS_Normal;
}

// Bytes of one 24-bit row padded to 4 bytes, times the rows; 0 when it does not fit.
uint64_t DibBytes(uint64_t width, uint64_t height) {
  const uint64_t row = (width * 3 + 3) / 4 * 4;
  if (width == 0 || height == 0 || row > UINT32_MAX / height) return 0;
  return row * height;
}

}  // namespace

MURNEL_API void* OpenDicomImage(const char* fileName, int32_t flags, int32_t firstFrame, int32_t frameCount) {
  if (!fileName || firstFrame < 0 || frameCount < 0) return nullptr;
  PrepareDecoders();
  try {
    auto opened = std::make_unique<OpenedFile>();
    if (murnel::LoadDicomFile(fileName, opened->file).bad()) {
      opened->refusal = EIS_InvalidDocument;
      return opened.release();
    }
    DcmDataset& data = *opened->file.getDataset();
    opened->refusal = Refusal(murnel::CheckPixelData(data));
    if (opened->refusal == EIS_Normal && !murnel::OrderWideBigEndianSamples(data))
      opened->refusal = EIS_NotSupportedValue;
    if (opened->refusal == EIS_Normal)
      opened->image = std::make_unique<DicomImage>(&data, data.getOriginalXfer(), static_cast<unsigned long>(flags),
                                                   static_cast<unsigned long>(firstFrame),
                                                   static_cast<unsigned long>(frameCount));
    return opened.release();
  } catch (...) {
    return nullptr;
  }
}

MURNEL_API void CloseDicomImage(void* image) { delete Opened(image); }

// 0 when the image is usable, otherwise DCMTK's status code: 5 (a value not
// supported) for pixels of a kind no decoder takes, 4 (an invalid value) for
// damaged JPEG data.
MURNEL_API int32_t GetStatus(void* image) {
  if (!image) return static_cast<int32_t>(EIS_InvalidDocument);
  const DicomImage* dicom = Image(image);
  return static_cast<int32_t>(dicom ? dicom->getStatus() : Opened(image)->refusal);
}

MURNEL_API int32_t GetFrameCount(void* image) {
  const DicomImage* dicom = Image(image);
  return dicom ? static_cast<int32_t>(dicom->getFrameCount()) : 0;
}

MURNEL_API int32_t IsMonochrome(void* image) {
  const DicomImage* dicom = Image(image);
  return dicom ? dicom->isMonochrome() : 0;
}

MURNEL_API int32_t SetMinMaxWindow(void* image, int32_t ignoreExtremes) {
  DicomImage* dicom = Image(image);
  return dicom ? dicom->setMinMaxWindow(ignoreExtremes) : 0;
}

MURNEL_API int32_t GetWidth(void* image) {
  const DicomImage* dicom = Image(image);
  return dicom ? static_cast<int32_t>(dicom->getWidth()) : 0;
}

MURNEL_API int32_t GetHeight(void* image) {
  const DicomImage* dicom = Image(image);
  return dicom ? static_cast<int32_t>(dicom->getHeight()) : 0;
}

// The frame as 24-bit rows, top row first, blue-green-red, each padded to 4 bytes. *data receives a malloc'd buffer; the result
// is its size in bytes, 0 (and *data null) on failure. size is not used: the
// buffer is always made here.
MURNEL_API uint32_t CreateWindowsDIB(void* image, void** data, uint32_t size, uint32_t frame, int32_t bits) {
  (void)size;
  if (!data) return 0;
  *data = nullptr;
  DicomImage* dicom = Image(image);
  if (!dicom || dicom->getStatus() != EIS_Normal || frame >= dicom->getFrameCount() || bits != 24) return 0;
  const uint64_t bytes = DibBytes(dicom->getWidth(), dicom->getHeight());
  if (bytes == 0) return 0;
  void* buffer = std::malloc(bytes);
  if (!buffer) return 0;
  void* filled = buffer;
  const unsigned long made = dicom->createWindowsDIB(filled, static_cast<unsigned long>(bytes), frame, bits, 0, 1);
  if (made == 0 || filled != buffer) {
    std::free(buffer);
    if (filled != buffer) delete[] static_cast<Uint8*>(filled);
    return 0;
  }
  *data = buffer;
  return static_cast<uint32_t>(made);
}
