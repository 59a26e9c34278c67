/*
 * Turns a picture into a TDIBSmp and copies it into 32-bit images. The constructor keeps 24-bit
 * pixel values, an opaque copy ready for the target, and each row's runs of non-key pixels,
 * indexed through rowRuns. DrawDIBSmp memcpy's those runs clipped to the target. DrawDIBSmpRotated
 * instead maps every target pixel of the turned box back to its nearest sample pixel. Both do
 * nothing unless the target is RGB32, ARGB32 or premultiplied ARGB32.
 */
#include "kernel/model/patterns/dib_sample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "kernel/model/styles/colors.h"
#include "platform/bitmap.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

bool IsWritableTarget(const QImage& target) {
  const QImage::Format f = target.format();
  return !target.isNull() &&
         (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied);
}

inline void Put(QImage& target, int x, int y, uint32_t pixel) {
  // No bounds check here, so callers must pass a pixel inside the target; the alpha is forced to
  // opaque.
  reinterpret_cast<QRgb*>(target.scanLine(y))[x] = 0xFF000000u | pixel;
}

}  // namespace

TDIBSmp::TDIBSmp(const QImage& picture, bool isTransparent, uint32_t key) {
  // Converted so that each scanline is one 32-bit word per pixel; the mask below drops the alpha.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  width = rgb.width();
  height = rgb.height();
  count = width * height;
  pixels.resize(static_cast<size_t>(count));
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = line[x] & 0xFFFFFFu;
  }
  transparent = isTransparent;
  // The key is masked to 24 bits, matching how IsKey compares pixels.
  transparentColour = key & 0xFFFFFFu;
  opaque.resize(pixels.size());
  // One start index per row plus a final end index, so the runs of row y are always [rowRuns[y],
  // rowRuns[y + 1]), even for a row without runs.
  rowRuns.reserve(static_cast<size_t>(height) + 1);
  for (int y = 0; y < height; ++y) {
    rowRuns.push_back(static_cast<int32_t>(runs.size()));
    const uint32_t* row = pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      opaque[static_cast<size_t>(y) * width + x] = 0xFF000000u | row[x];
      // Key pixels end the current run. In a non-transparent sample IsKey is always false, so each
      // row becomes one run the full width.
      if (IsKey(row[x])) continue;
      // The x > 0 test keeps a run from spanning two rows. For example, a row of drawn, key,
      // drawn, drawn pixels gives the runs {0, 1} and {2, 2}.
      if (x > 0 && !IsKey(row[x - 1]))
        ++runs.back().length;
      else
        runs.push_back({x, 1});
    }
  }
  rowRuns.push_back(static_cast<int32_t>(runs.size()));
}

TDIBSmp::TDIBSmp(const platform::Bitmap& source)
    : TDIBSmp(source.Image(), source.Transparent(), SwapRedBlue(source.TransparentColor())) {}

void DrawDIBSmp(const TDIBSmp& sample, int x, int y, QImage& target) {
  if (!IsWritableTarget(target) || sample.count <= 0) return;
  const long long left = x, top = y;
  // Columns and rows to skip where the sample hangs off the left or top; long long keeps x + width
  // from overflowing. For example, x = -3 with width 10 copies sample columns 3 to 9.
  const long long firstCol = std::max(-left, 0LL), firstRow = std::max(-top, 0LL);
  const long long endCol = std::min<long long>(sample.width, target.width() - left);
  const long long endRow = std::min<long long>(sample.height, target.height() - top);
  // Each run of drawn pixels is copied whole, clipped to the target.
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  for (long long r = firstRow; r < endRow; ++r) {
    auto* out = reinterpret_cast<QRgb*>(bits + (top + r) * stride);
    const uint32_t* in = sample.opaque.data() + static_cast<size_t>(r) * sample.width;
    for (int32_t i = sample.rowRuns[r]; i < sample.rowRuns[r + 1]; ++i) {
      const TDIBSmp::TRun& run = sample.runs[static_cast<size_t>(i)];
      const long long from = std::max<long long>(run.start, firstCol);
      const long long to = std::min<long long>(run.start + run.length, endCol);
      // The opaque copy is used, so the copied pixels get full alpha.
      if (from < to) std::memcpy(out + left + from, in + from, static_cast<size_t>(to - from) * sizeof(uint32_t));
    }
  }
}

void DrawDIBSmpRotated(const TDIBSmp& sample, int x, int y, double angle, QImage& target) {
  if (!IsWritableTarget(target) || sample.count <= 0 || !std::isfinite(angle)) return;
  const double rad = angle * std::numbers::pi / 180.0;
  const double c = std::cos(rad), s = std::sin(rad);
  // Integer centre: a width of 7 gives cx = 3.
  const int cx = sample.width / 2, cy = sample.height / 2;
  // The turned sample's box about the centre, from its four corners.
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  // The corners are taken one pixel outside the sample so that rounding at the edges stays inside
  // the box.
  const double corners[4][2] = {{-cx - 1.0, -cy - 1.0},
                                {sample.width - cx + 1.0, -cy - 1.0},
                                {-cx - 1.0, sample.height - cy + 1.0},
                                {sample.width - cx + 1.0, sample.height - cy + 1.0}};
  for (const auto& p : corners) {
    // Each corner turned forward. The box starts at 0, so it always contains the centre.
    const double rx = p[0] * c - p[1] * s, ry = p[0] * s + p[1] * c;
    minX = std::min(minX, rx);
    maxX = std::max(maxX, rx);
    minY = std::min(minY, ry);
    maxY = std::max(maxY, ry);
  }
  const long long ox = static_cast<long long>(x) + cx, oy = static_cast<long long>(y) + cy;
  // The box is offset to the target and clamped to its bounds.
  const int left = static_cast<int>(std::max<long long>(0, ox + platform::TruncSaturated(std::floor(minX))));
  const int right = static_cast<int>(std::min<long long>(target.width() - 1, ox + platform::TruncSaturated(std::ceil(maxX))));
  const int top = static_cast<int>(std::max<long long>(0, oy + platform::TruncSaturated(std::floor(minY))));
  const int bottom =
      static_cast<int>(std::min<long long>(target.height() - 1, oy + platform::TruncSaturated(std::ceil(maxY))));
  for (int ty = top; ty <= bottom; ++ty) {
    const double dy = static_cast<double>(ty - oy);
    for (int tx = left; tx <= right; ++tx) {
      const double dx = static_cast<double>(tx - ox);
      // The inverse turn: the sample pixel whose centre lands nearest to this one.
      const long long si = static_cast<long long>(std::floor(dx * c + dy * s + 0.5)) + cx;
      const long long sj = static_cast<long long>(std::floor(-dx * s + dy * c + 0.5)) + cy;
      // Pixels of the box that map outside the sample are skipped.
      if (si < 0 || sj < 0 || si >= sample.width || sj >= sample.height) continue;
      const uint32_t pixel = sample.At(static_cast<int>(si), static_cast<int>(sj));
      if (!sample.IsKey(pixel)) Put(target, tx, ty, pixel);
    }
  }
}

void CopyGraphicToBitmap(platform::Bitmap& target, const platform::Bitmap& source) {
  // All the work is done by the bitmap's Assign.
  target.Assign(source);
}

}  // namespace polvex
