/*
 * Keeps a QImage in one of two 32-bit formats together with a Canvas that draws into it. The
 * canvas holds a painter on the image while drawing, so each read or replacement of the picture
 * first flushes the canvas to end that painter. Transparency is a flag plus an optional fixed
 * colour, the bottom-left pixel standing in when none is fixed.
 */
#include "platform/bitmap.h"

#include <QPainter>

#include <algorithm>

namespace platform {
namespace {

QImage::Format SupportedFormat(QImage::Format format) {
  // Every other format, plain ARGB32 included, becomes RGB32.
  return format == QImage::Format_ARGB32_Premultiplied ? format : QImage::Format_RGB32;
}

QImage WhiteImage(int width, int height, QImage::Format format) {
  // A zero or negative side gives a null image, which the canvas will not paint on.
  if (width <= 0 || height <= 0) return {};
  QImage image(width, height, SupportedFormat(format));
  if (!image.isNull()) image.fill(Qt::white);
  return image;
}

}  // namespace

Bitmap::Bitmap(int width, int height, QImage::Format format)
    : image_(WhiteImage(width, height, format)), canvas_(std::make_unique<Canvas>(&image_)) {}

// The canvas holds a pointer to this object's image_, which is then filled in place.
Bitmap::Bitmap(const QImage& picture) : canvas_(std::make_unique<Canvas>(&image_)) {
  if (picture.isNull()) return;
  image_ = picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
}

const QImage& Bitmap::Image() const {
  // Ends the canvas's painter so everything drawn so far is in the returned image.
  canvas_->Flush();
  return image_;
}

void Bitmap::Replace(QImage picture) {
  // The painter must end before image_ is overwritten, since it was begun on the old pixels.
  canvas_->Flush();
  image_ = std::move(picture);
}

void Bitmap::SetSize(int width, int height) {
  // Same size: nothing happens and the content stays.
  if (width == Width() && height == Height()) return;
  QImage resized = WhiteImage(width, height, image_.isNull() ? QImage::Format_RGB32 : image_.format());
  canvas_->Flush();
  if (!resized.isNull() && !image_.isNull()) {
    QPainter painter(&resized);
    // Source mode copies the old pixels exactly, alpha included, instead of blending them over the
    // white.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, image_);
  }
  Replace(std::move(resized));
}

TColorRef Bitmap::TransparentColor() const {
  // The alpha byte is masked off a fixed colour.
  if (fixedTransparentColor_) return *fixedTransparentColor_ & 0x00FFFFFFu;
  const QImage& picture = Image();
  if (picture.isNull()) return 0;
  // The bottom-left pixel, e.g. (0, 99) for a picture 100 pixels high.
  return RgbToColorRef(picture.pixel(0, picture.height() - 1));
}

void Bitmap::Assign(const Bitmap& other) {
  if (&other == this) return;
  // copy() is a deep copy, so drawing on one bitmap leaves the other unchanged.
  Replace(other.Image().copy());
  transparent_ = other.transparent_;
  fixedTransparentColor_ = other.fixedTransparentColor_;
}

bool Bitmap::LoadFromFile(const QString& fileName) {
  QImage picture;
  // A failed load returns before Replace, leaving the picture and canvas as they were.
  if (!picture.load(fileName)) return false;
  Replace(picture.convertToFormat(picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                            : QImage::Format_RGB32));
  return true;
}

}  // namespace platform
