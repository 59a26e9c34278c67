/*
 * Sets one-pixel lines by a Bresenham-style walk that can be entered at any step. Walk turns a
 * line into major and minor axes; MinorSteps gives the minor offset of any step in closed form.
 * StepsOf bisects on it to find the steps inside the box, and AppendSteps starts the incremental
 * walk at the first of them. RasteriseThinPolyline sorts the pixels into drawn and gap lists
 * through DashRuns, skipping the clipped pixels so the dash phase stays as if they were drawn.
 */
#include "platform/thin_lines.h"

#include <algorithm>
#include <numeric>

namespace platform {
namespace {

using Wide = __int128;

// One line's walk along its major axis: step i sets the pixel
// (major0 + majorSign * i, minor0 + minorSign * MinorSteps(i)).
struct Walk {
  std::int64_t major0, minor0;
  int majorSign, minorSign;
  std::int64_t dMajor, dMinor;  // dMinor <= dMajor
  bool xMajor;

  // How often the minor coordinate has moved before step i: the error term
  // starts at dMajor / 2 and loses dMinor per step, gaining dMajor on each move.
  std::int64_t MinorSteps(std::int64_t i) const {
    // This is the ceiling of (i * dMinor - dMajor / 2) / dMajor; adding dMajor - 1 keeps the
    // numerator non-negative, so truncating division equals floor. With dMajor 4 and dMinor 1: i =
    // 2 gives 3 / 4 = 0, and i = 3 gives 4 / 4 = 1. The 128-bit product avoids overflow when both
    // factors approach 2^32.
    const Wide n = Wide{i} * dMinor - dMajor / 2 + dMajor - 1;
    return static_cast<std::int64_t>(n / dMajor);
  }
  // The error term after the moves of the first i steps, in [0, dMajor).
  std::int64_t ErrorAt(std::int64_t i) const {
    return static_cast<std::int64_t>(Wide{dMajor / 2} - Wide{i} * dMinor + Wide{MinorSteps(i)} * dMajor);
  }
  QPoint Pixel(std::int64_t major, std::int64_t minor) const {
    return xMajor ? QPoint(static_cast<int>(major), static_cast<int>(minor))
                  : QPoint(static_cast<int>(minor), static_cast<int>(major));
  }
};

Walk MakeWalk(QPoint from, QPoint to) {
  const std::int64_t dx = std::int64_t{to.x()} - from.x(), dy = std::int64_t{to.y()} - from.y();
  // A diagonal, where |dx| equals |dy|, is walked along x.
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const std::int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  return Walk{xMajor ? from.x() : from.y(), xMajor ? from.y() : from.x(), dMajor >= 0 ? 1 : -1,
              dMinor >= 0 ? 1 : -1, std::abs(dMajor), std::abs(dMinor), xMajor};
}

// The steps i in [0, length) with lo <= origin + sign * f(i) <= hi, for f
// non-decreasing: an interval, found by bisection.
template <typename F>
LineSteps StepsWithin(std::int64_t length, std::int64_t origin, int sign, std::int64_t lo, std::int64_t hi, F f) {
  // In offsets from the origin along the walk's direction.
  const std::int64_t from = sign > 0 ? lo - origin : origin - hi, to = sign > 0 ? hi - origin : origin - lo;
  auto firstAtLeast = [&](std::int64_t value) {
    std::int64_t a = 0, b = length;  // the first i with f(i) >= value, or length
    while (a < b) {
      const std::int64_t m = a + (b - a) / 2;
      if (f(m) >= value) b = m;
      else a = m + 1;
    }
    return a;
  };
  // The steps whose offset lies in [from, to] run from the first reaching from up to, but not
  // including, the first reaching to + 1.
  return LineSteps{length, firstAtLeast(from), firstAtLeast(to + 1)};
}

LineSteps StepsOf(const Walk& walk, QPoint from, QPoint to, const QRect& box) {
  const std::int64_t length = walk.dMajor;
  // A zero length means from equals to; since the end point is left out, nothing is set.
  if (length == 0 || box.isEmpty()) return LineSteps{length, 0, 0};
  if (box.contains(from) && box.contains(to)) return LineSteps{length, 0, length};
  const std::int64_t majorLo = walk.xMajor ? box.left() : box.top();
  const std::int64_t majorHi = walk.xMajor ? box.right() : box.bottom();
  const std::int64_t minorLo = walk.xMajor ? box.top() : box.left();
  const std::int64_t minorHi = walk.xMajor ? box.bottom() : box.right();
  const LineSteps major =
      StepsWithin(length, walk.major0, walk.majorSign, majorLo, majorHi, [](std::int64_t i) { return i; });
  const LineSteps minor = StepsWithin(length, walk.minor0, walk.minorSign, minorLo, minorHi,
                                      [&walk](std::int64_t i) { return walk.MinorSteps(i); });
  // The visible steps are the intersection of the major and minor intervals; it may be empty.
  return LineSteps{length, std::max(major.first, minor.first), std::min(major.last, minor.last)};
}

void AppendSteps(const Walk& walk, const LineSteps& steps, std::vector<QPoint>& out) {
  if (steps.first >= steps.last) return;
  std::int64_t major = walk.major0 + walk.majorSign * steps.first;
  std::int64_t minor = walk.minor0 + walk.minorSign * walk.MinorSteps(steps.first);
  // Resuming the error term at the first visible step makes the loop set the same pixels a walk
  // from step 0 would.
  std::int64_t error = walk.ErrorAt(steps.first);
  for (std::int64_t i = steps.first; i < steps.last; ++i) {
    out.push_back(walk.Pixel(major, minor));
    major += walk.majorSign;
    error -= walk.dMinor;
    if (error < 0) {
      minor += walk.minorSign;
      error += walk.dMajor;
    }
  }
}

}  // namespace

LineSteps VisibleSteps(QPoint from, QPoint to, const QRect& box) { return StepsOf(MakeWalk(from, to), from, to, box); }

void AppendLinePixels(QPoint from, QPoint to, const QRect& box, std::vector<QPoint>& out) {
  const Walk walk = MakeWalk(from, to);
  AppendSteps(walk, StepsOf(walk, from, to, box), out);
}

DashRuns::DashRuns(std::span<const int> runs)
    : runs_(runs), left_(runs.empty() ? 0 : runs[0]), period_(std::accumulate(runs.begin(), runs.end(), std::int64_t{0})) {}

bool DashRuns::NextIsOn() {
  if (runs_.empty()) return true;
  while (left_ <= 0) {
    index_ = (index_ + 1) % runs_.size();
    left_ = runs_[index_];
  }
  --left_;
  // Runs at even indices are drawn and those at odd indices are gaps; runs of zero are passed over
  // by the loop above.
  return index_ % 2 == 0;
}

void DashRuns::Skip(std::int64_t pixels) {
  if (period_ <= 0 || pixels <= 0) return;
  // Taking the count modulo the period means that a long clipped stretch costs at most period - 1
  // steps.
  for (std::int64_t i = pixels % period_; i > 0; --i) NextIsOn();
}

void RasteriseThinPolyline(std::span<const QPoint> vertices, bool closed, const QRect& box, DashRuns& dashes,
                           std::vector<QPoint>& drawn, std::vector<QPoint>& gaps) {
  std::vector<QPoint> pixels;
  auto line = [&](QPoint from, QPoint to) {
    const Walk walk = MakeWalk(from, to);
    const LineSteps steps = StepsOf(walk, from, to, box);
    pixels.clear();
    AppendSteps(walk, steps, pixels);
    // This skips the pixels before the box, or the whole line when none of it is visible.
    dashes.Skip(steps.first < steps.last ? steps.first : steps.length);
    for (const QPoint& pixel : pixels) (dashes.NextIsOn() ? drawn : gaps).push_back(pixel);
    // This skips the pixels after the last visible one, so the next line starts in the right
    // phase.
    if (steps.first < steps.last) dashes.Skip(steps.length - steps.last);
  };
  for (std::size_t i = 0; i + 1 < vertices.size(); ++i) line(vertices[i], vertices[i + 1]);
  if (closed && vertices.size() > 1) line(vertices.back(), vertices.front());
}

}  // namespace platform
