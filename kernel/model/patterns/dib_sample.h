#pragma once
// A small picture held as 32-bit pixel values (0x00RRGGBB, rows from the top),
// copied straight into a 32-bit target image: symbols and their selection
// variants are drawn this way instead of through a canvas for every object.
#include <QImage>

#include <cstdint>
#include <vector>

namespace platform {
class Bitmap;
}

namespace polvex {

// The pixels are fixed once the sample is made.
struct TDIBSmp {
  // A row's stretch of pixels that are drawn (not of the transparent colour).
  struct TRun {
    int32_t start, length;
  };

  std::vector<uint32_t> pixels;  // width * height values, 0x00RRGGBB
  int32_t width = 0;
  int32_t height = 0;
  int32_t count = 0;
  bool transparent = false;
  uint32_t transparentColour = 0;  // 0x00RRGGBB
  // Made with the sample for copying: the pixels as opaque target values, and
  // the runs of each row y at runs[rowRuns[y]] up to runs[rowRuns[y + 1]].
  std::vector<uint32_t> opaque;
  std::vector<TRun> runs;
  std::vector<int32_t> rowRuns;

  TDIBSmp() = default;
  // A sample of the bitmap's picture and its transparency.
  explicit TDIBSmp(const platform::Bitmap& source);
  // A sample of a picture; key (0x00RRGGBB) makes it transparent when given.
  TDIBSmp(const QImage& picture, bool isTransparent, uint32_t key);

  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool IsKey(uint32_t pixel) const { return transparent && (pixel & 0xFFFFFFu) == transparentColour; }
};

// Copies the sample with its top-left corner at (x, y), clipped to the target;
// key pixels of a transparent sample leave the target as it is. The target must
// be a 32-bit image (RGB32 or ARGB32, opaque pixels).
void DrawDIBSmp(const TDIBSmp& sample, int x, int y, QImage& target);
// The same, turned by angle degrees about the sample's centre (width / 2, height / 2).
// Every covered target pixel takes the sample pixel it maps back to, so a turned
// sample has no gaps, and key pixels leave the target as it is.
void DrawDIBSmpRotated(const TDIBSmp& sample, int x, int y, double angle, QImage& target);

// Sizes the target to the source and copies the source's picture into it.
void CopyGraphicToBitmap(platform::Bitmap& target, const platform::Bitmap& source);

}  // namespace polvex
