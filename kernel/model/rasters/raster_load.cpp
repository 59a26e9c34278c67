/*
 * Loads a raster layer's picture according to its upper-cased extension. BMP and JPEG are decoded
 * from the file's bytes, PNG, GIF and TIFF go through the view's imaging loader, and DICOM goes
 * through the view's DICOM calls. ECW is kept as an open view sized by the library. An indexed
 * picture keeps its colour table, and the view's palette setting may reduce it and write it out
 * before SetRasterGeoreference places it. Any other extension leaves nothing loaded and fails.
 */
#include "kernel/model/rasters/raster_load.h"

#include <QBuffer>
#include <QImageReader>

#include "kernel/codecs/dicom_frame.h"
#include "kernel/model/rasters/ecw_binding.h"
#include "kernel/model/layer/file_names.h"
#include "kernel/codecs/picture_decode.h"
#include "kernel/codecs/picture_hbitmap.h"
#include "kernel/codecs/tiff_sample_kind.h"
#include "kernel/model/layer.h"
#include "kernel/model/rasters/raster_georef.h"
#include "kernel/model/rasters/raster_palette.h"
#include "kernel/model/layer/small_helpers.h"
#include "kernel/model/layer/view_services.h"
#include "platform/cp1251.h"

namespace polvex {

namespace {

// A palette BMP keeps its palette (as the copies of reduced rasters do); any
// other becomes 32-bit.
QImage LoadBmp(const std::string& file) {
  QByteArray bytes = ReadPictureFileBytes(file);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "BMP");
  const QSize size = reader.size();
  // The size comes from the header, so an unacceptable picture is rejected before its pixels are
  // decoded.
  if (!size.isValid() || !AcceptablePictureSize(size.width(), size.height())) return {};
  const QImage picture = reader.read();
  // Null pictures and 8-bit indexed ones are returned as read.
  if (picture.isNull() || picture.format() == QImage::Format_Indexed8) return picture;
  return picture.convertToFormat(QImage::Format_RGB32);
}

QImage LoadJpeg(const std::string& file) {
  const QByteArray bytes = ReadPictureFileBytes(file);
  return DecodeJpegBufferOpaque(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                static_cast<size_t>(bytes.size()));
}

// The picture readers tell a file they cannot decode from a damaged one only
// for TIFF samples; the bytes are read again to look at them.
QImage LoadByImagingLibrary(TLayer& layer, const std::string& file, bool& kindNotSupported) {
  QImage picture = LoadPictureFileAsHBitmap(ViewGdiplusStarted(layer.View()), file);
  if (picture.isNull()) {
    // Only when decoding fails are the bytes checked for unsupported TIFF samples, which decides
    // the outcome.
    const QByteArray bytes = ReadPictureFileBytes(file);
    kindNotSupported =
        TiffSamplesNotSupported(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
  return picture;
}

QImage LoadDicom(TLayer& layer, const std::string& file, bool& kindNotSupported) {
  const DicomCalls* dicom = ViewDicomCalls(layer.View());
  // Decodes frame 0. Without the view's DICOM calls, an empty image is returned and the flag stays
  // unset.
  return dicom ? LoadDicomFrame(*dicom, platform::Cp1251ToUtf8(file), 0, &kindNotSupported) : QImage();
}

bool OpenEcw(TLayer& layer, const std::string& file) {
  auto view = ECW_OpenFileView(layer.View(), file);
  int32_t width = 0, height = 0;
  // The view is kept only when its size is known; otherwise it is dropped here.
  if (!view || !ECW_GetPictureSize(*view, width, height)) return false;
  layer.Raster().ecwView = std::move(view);
  layer.Raster().ecwWidth = width;
  layer.Raster().ecwHeight = height;
  return true;
}

}  // namespace

RasterLoadOutcome LoadRasterLayer(TLayer& layer, const TTabInfo& info) {
  // Clears the previous raster, so a reload keeps nothing from it.
  layer.Raster().ecwView.reset();
  layer.Raster().picture = QImage();
  layer.Raster().palette.clear();
  bool kindNotSupported = false;
  const std::string extension = UpperExtension(info.file);
  if (extension == ".BMP") {
    layer.Raster().picture = LoadBmp(info.file);
  } else if (extension == ".JPG" || extension == ".JPEG") {
    layer.Raster().picture = LoadJpeg(info.file);
  } else if (extension == ".ECW") {
    if (!OpenEcw(layer, info.file)) return RasterLoadOutcome::Failed;
  } else if (extension == ".PNG" || extension == ".GIF" || extension == ".TIF" || extension == ".TIFF") {
    layer.Raster().picture = LoadByImagingLibrary(layer, info.file, kindNotSupported);
  } else if (extension == ".DCM") {
    layer.Raster().picture = LoadDicom(layer, info.file, kindNotSupported);
  }
  if (!layer.Raster().ecwView && layer.Raster().picture.isNull())
    return kindNotSupported ? RasterLoadOutcome::KindNotSupported : RasterLoadOutcome::Failed;
  if (layer.Raster().picture.format() == QImage::Format_Indexed8) layer.Raster().palette = layer.Raster().picture.colorTable();
  // Runs only on a decoded picture, never on an ECW view. The copy is written only after a
  // successful conversion.
  if (ViewRasterPalette(layer.View()) == 2 && !layer.Raster().picture.isNull() &&
      ConvertRastrToIndexColors(layer, 1, 236, 60))
    WriteIndexRastrToFile(layer);
  return SetRasterGeoreference(layer, info) ? RasterLoadOutcome::Loaded : RasterLoadOutcome::Failed;
}

}  // namespace polvex
