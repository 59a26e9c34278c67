#pragma once
// An off-screen 32-bit picture with its canvas and its transparency: when
// transparent, Canvas::Draw leaves out the pixels of the transparent colour,
// which is either fixed or (automatic) the colour of the bottom-left pixel.
#include "platform/canvas.h"
#include "platform/gdi_colors.h"

#include <QImage>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

class Bitmap {
 public:
  // RGB32, or ARGB32_Premultiplied for pictures that keep an alpha channel.
  explicit Bitmap(int width = 0, int height = 0, QImage::Format format = QImage::Format_RGB32);
  // Any picture; formats other than the two above are converted to RGB32 or
  // ARGB32_Premultiplied (when the picture has alpha).
  explicit Bitmap(const QImage& picture);
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull(); }
  // Keeps the picture at the top left; new pixels are white.
  void SetSize(int width, int height);

  Canvas& GetCanvas() { return *canvas_; }
  // The picture, with everything drawn so far.
  const QImage& Image() const;

  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }
  // The fixed colour, or in automatic mode that of the bottom-left pixel.
  TColorRef TransparentColor() const;
  void SetTransparentColor(TColorRef color) { fixedTransparentColor_ = color; }
  void SetTransparentColorAutomatic() { fixedTransparentColor_.reset(); }

  // Takes a copy of another bitmap's picture and transparency.
  void Assign(const Bitmap& other);
  // False (and the bitmap unchanged) when the file cannot be read as a picture.
  bool LoadFromFile(const QString& fileName);

 private:
  void Replace(QImage picture);

  QImage image_;
  std::unique_ptr<Canvas> canvas_;
  bool transparent_ = false;
  std::optional<TColorRef> fixedTransparentColor_;
};

}  // namespace platform
