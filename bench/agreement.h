#pragma once
// Before anything is timed, a benchmark shows that its two sides do the same
// work: equal pixels, values or counts. The verdict is printed first; a
// benchmark whose sides disagree times nothing.
#include <QImage>
#include <cstdio>
#include <string>
#include <unordered_map>

namespace bench {

// Prints "agreed: what" when same, else "DISAGREE: what (detail)"; gives same.
inline bool Agree(const std::string& what, bool same, const std::string& detail = {}) {
  if (same)
    std::printf("agreed: %s\n", what.c_str());
  else
    std::printf("DISAGREE: %s (%s)\n", what.c_str(), detail.c_str());
  std::fflush(stdout);
  return same;
}

// How many pixels differ between two images of one size (all of them when
// the sizes differ).
inline long long DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return static_cast<long long>(a.width()) * a.height();
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  long long differing = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int column = 0; column < x.width(); ++column) differing += (p[column] & 0xFFFFFFu) != (q[column] & 0xFFFFFFu);
  }
  return differing;
}

// Agreement of two pictures, pixel for pixel.
inline bool AgreeOnPixels(const std::string& what, const QImage& ours, const QImage& baseline) {
  const long long differing = DifferingPixels(ours, baseline);
  return Agree(what + ": every pixel the same", differing == 0,
               std::to_string(differing) + " of " +
                   std::to_string(static_cast<long long>(ours.width()) * ours.height()) + " pixels differ");
}

// For sides that draw the same shapes in the same colours by rasterisers that
// part on edge pixels: the share of pixels that would have to change colour
// to give one picture the other's colour counts, at most `tolerance`. The
// exact pixel difference is printed beside it.
inline bool AgreeOnColourCounts(const std::string& what, const QImage& ours, const QImage& baseline,
                                double tolerance) {
  std::unordered_map<QRgb, long long> counts;
  const QImage x = ours.convertToFormat(QImage::Format_RGB32), y = baseline.convertToFormat(QImage::Format_RGB32);
  for (int row = 0; row < x.height(); ++row) {
    const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
    for (int column = 0; column < x.width(); ++column) ++counts[p[column] & 0xFFFFFFu];
  }
  for (int row = 0; row < y.height(); ++row) {
    const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
    for (int column = 0; column < y.width(); ++column) --counts[q[column] & 0xFFFFFFu];
  }
  long long moved = 0;
  for (const auto& [colour, count] : counts) moved += count > 0 ? count : -count;
  const double total = static_cast<double>(x.width()) * x.height();
  const double share = total > 0 ? moved / 2.0 / total : 1.0;
  char figures[160];
  std::snprintf(figures, sizeof figures, "colour counts %.2f %% apart, at most %.0f %%; %lld pixels differ in place",
                share * 100, tolerance * 100, DifferingPixels(ours, baseline));
  return Agree(what + ": " + figures, ours.size() == baseline.size() && share <= tolerance, "too far apart");
}

}  // namespace bench
