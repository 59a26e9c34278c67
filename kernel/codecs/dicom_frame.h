#pragma once
// One frame of a grey-scale DICOM file as a picture, through the bound DICOM
// library: the grey values spread over the whole range by the smallest and
// largest value of the frame.
#include <QImage>

#include <cstdint>
#include <string>

#include "kernel/codecs/dicom_calls.h"

namespace polvex {

// A 32-bit opaque picture; null when the library lacks a call, the file cannot
// be read, the image is not grey-scale, or the frame does not exist.
// utf8Path is the file's name on the file system. kindNotSupported (may be
// null) tells whether a null picture came from a file of a kind not shown:
// pixels the library does not decode, no pixels, or a colour picture.
QImage LoadDicomFrame(const DicomCalls& dicom, const std::string& utf8Path, int32_t frame,
                      bool* kindNotSupported = nullptr);

}  // namespace polvex
