#pragma once
// A QR code of a text: its UTF-8 bytes at the lowest error correction, drawn
// with a quiet zone of two modules in whole-pixel modules, as large as fit.
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace pv {

class TQRCode {
 public:
  // The code of the text; empty when the text is empty or too long for one.
  static TQRCode Encode(const QString& text);

  bool Empty() const { return width_ == 0; }
  // Modules per side, without the quiet zone.
  int Width() const { return width_; }
  bool Dark(int x, int y) const { return modules_[static_cast<size_t>(y * width_ + x)]; }

 private:
  int width_ = 0;
  std::vector<bool> modules_;
};

// Quiet-zone modules on each side.
constexpr int kQRQuietZone = 2;

// White box, black modules of the largest whole-pixel size that fits the
// code with its quiet zone into the box, centred in it. Nothing for an empty
// code or a box too small for one pixel per module.
void DrawQRCode(QPainter& painter, const QRect& box, const TQRCode& code);

}  // namespace pv
