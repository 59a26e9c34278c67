/*
 * Reads a PNG with Qt's built-in reader alone, skipping plugin format detection.
 */
#include "platform/own_png.h"

#include <QImageReader>

namespace platform {

QImage ReadOwnPng(const QString& path) {
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace platform
