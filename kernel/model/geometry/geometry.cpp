/*
 * Plane geometry with tolerances: distances, segment crossings, point and ring containment, ring
 * area, box tests, angular sectors that may wrap past plus or minus pi, saturating integer
 * rotation and clipping a segment to a screen box. Crossings go through SegmentIntersection or
 * SegTouchTol, and the ring relations combine PointInRing with SegCrossesRing. Rings are walked as
 * consecutive vertex pairs, so the closing edge counts only when the first vertex is repeated at
 * the end.
 */
#include "kernel/model/geometry/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace polvex {

namespace {

constexpr double kPi = std::numbers::pi;

TPointD Sub(TPointD a, TPointD b) { return {a.x - b.x, a.y - b.y}; }

double Manhattan(TPointD d) { return std::fabs(d.x) + std::fabs(d.y); }

// Whether the end point p lies on the segment s0 + u*dS, u in [-slack(u), 1 + slack(u)],
// within tol across both axes. slackFromTol widens the u range by |tol / component|.
bool EndOnSegment(TPointD p, TPointD s0, TPointD dS, double tol, bool slackFromTol) {
  // Divides by the x component when it reaches tol, else by y, then rebuilds the point at u and
  // checks both axes: s0 (0, 0), dS (4, 0), p (2, 0.5) with tol 0.1 gives u 0.5 but misses in y.
  const TPointD d = Sub(p, s0);
  double u;
  double component;
  if (std::fabs(dS.x) >= tol) {
    u = d.x / dS.x;
    component = dS.x;
  } else {
    u = d.y / dS.y;
    component = dS.y;
  }
  const double slack = slackFromTol ? std::fabs(tol / component) : 0.0;
  if (u < -slack || u > 1.0 + slack) return false;
  return std::fabs(s0.x + u * dS.x - p.x) < tol && std::fabs(s0.y + u * dS.y - p.y) < tol;
}

int SegmentIntersection(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2, double tol,
                        bool storeLineCrossing) {
  const TPointD dA = Sub(a2, a1);
  const TPointD dB = Sub(b2, b1);
  if (Manhattan(dA) < tol || Manhattan(dB) < tol) return 0;
  const TPointD d = Sub(b1, a1);
  // Solves a1 + t*dA = b1 + s*dB by cross products: a (0,0)-(2,2) and b (0,2)-(2,0) give den 8, t
  // = s = 0.5 and the point (1, 1). The parameters are checked exactly against [0, 1]; tol bounds
  // only den and the lengths.
  const double den = dB.x * dA.y - dA.x * dB.y;
  if (std::fabs(den) >= tol) {
    const double t = (dB.x * d.y - d.x * dB.y) / den;
    const double s = (dA.x * d.y - d.x * dA.y) / den;
    const bool onBoth = t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0;
    // With storeLineCrossing the crossing of the infinite lines is written even off the segments,
    // while 0 is returned.
    if (onBoth || storeLineCrossing) out = {b1.x + s * dB.x, b1.y + s * dB.y};
    return onBoth ? 1 : 0;
  }
  // Parallel: collinear overlapping segments always have a1, a2 or b1 on the other one.
  if (EndOnSegment(a1, b1, dB, tol, false)) {
    out = a1;
    return 1;
  }
  if (EndOnSegment(a2, b1, dB, tol, false)) {
    out = a2;
    return 1;
  }
  if (EndOnSegment(b1, a1, dA, tol, false)) {
    out = b1;
    return 1;
  }
  if (storeLineCrossing) out = a1;
  return 0;
}

// Nearest point of segment s0-s1 to p, clamped to the ends.
TPointD ClampedProjection(TPointD p, TPointD s0, TPointD s1) {
  const TPointD dS = Sub(s1, s0);
  const double len2 = dS.x * dS.x + dS.y * dS.y;
  const double t = ((p.x - s0.x) * dS.x + (p.y - s0.y) * dS.y) / len2;
  if (t < 0.0) return s0;
  if (t > 1.0) return s1;
  return {s0.x + t * dS.x, s0.y + t * dS.y};
}

TPointD Middle(TPointD a, TPointD b) { return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5}; }

// Distance along (u) and across (v) the segment a-b of the point (x, y).
void AlongAcross(TPointD a, TPointD b, double x, double y, double len, double& u, double& v) {
  u = x - a.x;
  v = y - a.y;
  // Turns the offset by minus the segment's angle (cosine dx/len, sine -dy/len), so u runs along
  // a-b from 0 to len and v is the signed distance across.
  RotateVecD(u, v, (b.x - a.x) / len, -(b.y - a.y) / len);
}

bool Intersect1D(double lo1, double hi1, double lo2, double hi2, double& lo, double& hi) {
  lo = std::max(lo1, lo2);
  hi = std::min(hi1, hi2);
  return hi - lo > 0.0;
}

// Integer truncation that saturates instead of overflowing.
int TruncToInt(long double v) {
  // NaN, the only value unequal to itself, gives 0; others truncate toward zero within the int
  // range.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0L) return 2147483647;
  if (v <= -2147483648.0L) return -2147483647 - 1;
  return static_cast<int>(v);
}

}  // namespace

double SqDistance(TPointD a, TPointD b) { return SqDistanceXY(a.x, a.y, b.x, b.y); }
double Distance(TPointD a, TPointD b) { return std::sqrt(SqDistance(a, b)); }
double SqDistanceXY(double x1, double y1, double x2, double y2) {
  return (x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1);
}
double DistanceXY(double x1, double y1, double x2, double y2) { return std::sqrt(SqDistanceXY(x1, y1, x2, y2)); }

double DistToSeg(TPointD a, TPointD b, double x, double y) {
  const double len = Distance(a, b);
  if (len < kSegmentTolerance) return DistanceXY(a.x, a.y, x, y);
  double u, v;
  AlongAcross(a, b, x, y, len, u, v);
  if (u < 0.0) return DistanceXY(a.x, a.y, x, y);
  // Past b this is the distance to b: a (0,0), b (4,0), p (6,3) gives u 6, v 3 and sqrt(4 + 9).
  if (u > len) return std::sqrt((u - len) * (u - len) + v * v);
  return std::fabs(v);
}

int NearestPointOnSeg(double x, double y, TPointD a, TPointD b, double& outX, double& outY) {
  const double len = Distance(a, b);
  if (len < kSegmentTolerance) {
    outX = a.x;
    outY = a.y;
    return 0;
  }
  double u, v;
  AlongAcross(a, b, x, y, len, u, v);
  if (u < 0.0) {
    outX = a.x;
    outY = a.y;
    return 0;
  }
  if (u > len) {
    outX = b.x;
    outY = b.y;
    return 0;
  }
  outX = a.x + u * (b.x - a.x) / len;
  outY = a.y + u * (b.y - a.y) / len;
  // 1 only when the perpendicular foot lies on the segment; 0 means an end point was given.
  return 1;
}

int SegCross(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2) {
  return SegmentIntersection(out, a1, a2, b1, b2, kSegmentTolerance, false);
}

int SegCrossTol(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2, double tol) {
  return SegmentIntersection(out, a1, a2, b1, b2, tol, false);
}

int LineCross(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2, double tol) {
  return SegmentIntersection(out, a1, a2, b1, b2, tol, true);
}

int SegTouchTol(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2, double tol) {
  const TPointD dA = Sub(a2, a1);
  const TPointD dB = Sub(b2, b1);
  const bool aDegenerate = Manhattan(dA) < tol;
  const bool bDegenerate = Manhattan(dB) < tol;
  if (!aDegenerate && !bDegenerate) {
    const TPointD d = Sub(b1, a1);
    const double den = dB.x * dA.y - dA.x * dB.y;
    if (std::fabs(den) >= tol) {
      const double t = (dB.x * d.y - d.x * dB.y) / den;
      const double s = (dA.x * d.y - d.x * dA.y) / den;
      // Each parameter may overshoot [0, 1] by a margin growing with tol and the other segment's
      // length and shrinking as |den| does, so near-misses at the ends still touch.
      const double marginT = Manhattan(dB) * tol / std::fabs(den) * 0.5;
      const double marginS = Manhattan(dA) * tol / std::fabs(den) * 0.5;
      if (t < -marginT || t > 1.0 + marginT || s < -marginS || s > 1.0 + marginS) return 0;
      out = {b1.x + s * dB.x, b1.y + s * dB.y};
      return 1;
    }
    // Parallel: a1 and a2 are tested against b, then b1 and b2 against a, each with u slack tol /
    // |component|.
    const TPointD ends[4] = {a1, a2, b1, b2};
    for (int i = 0; i < 4; ++i) {
      const bool onB = i < 2;
      if (EndOnSegment(ends[i], onB ? b1 : a1, onB ? dB : dA, tol, true)) {
        out = ends[i];
        return 1;
      }
    }
    return 0;
  }
  if (aDegenerate != bDegenerate) {
    // A segment shorter than tol acts as its middle point projected onto the other; out holds the
    // projection even when 0 is returned.
    const TPointD m = aDegenerate ? Middle(a1, a2) : Middle(b1, b2);
    const TPointD proj = aDegenerate ? ClampedProjection(m, b1, b2) : ClampedProjection(m, a1, a2);
    out = proj;
    return Manhattan(Sub(proj, m)) < tol ? 1 : 0;
  }
  // Both degenerate: they touch when the middles lie within tol, and out is halfway between them.
  const TPointD mA = Middle(a1, a2);
  const TPointD mB = Middle(b1, b2);
  out = Middle(mA, mB);
  return Manhattan(Sub(mB, mA)) < tol ? 1 : 0;
}

int RayCrossing(TPointD p, TPointD q, int& left, int& right, double x, double y, double tol) {
  // Half-open rule: a vertex on the ray's line counts as lying above it only when it
  // is above. A vertex that the ring passes through is counted once, a vertex that
  // only touches the line from one side twice or not at all, so parity stays right.
  if ((p.y > y) == (q.y > y)) return 0;
  if (std::fabs(q.y - p.y) < tol) return 0;
  // A crossing at exactly x counts to the left.
  const double xi = p.x + (q.x - p.x) * ((y - p.y) / (q.y - p.y));
  if (xi > x)
    ++right;
  else
    ++left;
  return 1;
}

int PointInRing(TPointD point, const TPointD* ring, int n) {
  int left = 0, right = 0;
  for (int i = 0; i + 1 < n; ++i) RayCrossing(ring[i], ring[i + 1], left, right, point.x, point.y, kRingTolerance);
  // Inside needs both counts odd; differing parity between the sides reads as outside.
  return (left % 2 == 1 && right % 2 == 1) ? 1 : 0;
}

int SegCrossesRing(TPointD a1, TPointD a2, const TPointD* ring, int n) {
  TPointD ignored;
  for (int i = 0; i + 1 < n; ++i)
    if (SegCross(ignored, a1, a2, ring[i], ring[i + 1])) return 1;
  return 0;
}

// 1 only when r1's first vertex lies in r2 and no edge of r1 crosses r2; a crossing sets crossFlag
// and returns 0 at once.
int PolygonInPolygon(const TPointD* r1, int n1, const TPointD* r2, int& crossFlag, int n2) {
  const int inside = n1 > 0 ? PointInRing(r1[0], r2, n2) : 0;
  for (int i = 0; i + 1 < n1; ++i) {
    if (SegCrossesRing(r1[i], r1[i + 1], r2, n2)) {
      crossFlag = 1;
      return 0;
    }
  }
  crossFlag = 0;
  return inside;
}

// 3 for any crossing, before containment; 1 when r1's first vertex is in r2; 2 when r2's first
// vertex is in r1; else 0.
int PolygonRelation(const TPointD* r1, int n1, const TPointD* r2, int n2) {
  const int in1 = n1 > 0 ? PointInRing(r1[0], r2, n2) : 0;
  const int in2 = (!in1 && n2 > 0) ? PointInRing(r2[0], r1, n1) : 0;
  for (int i = 0; i + 1 < n1; ++i)
    if (SegCrossesRing(r1[i], r1[i + 1], r2, n2)) return 3;
  if (in1) return 1;
  if (in2) return 2;
  return 0;
}

// Twice the signed area of o-a-b, positive when o, a, b turn counterclockwise with y up.
double TriCross(TPointD o, TPointD a, TPointD b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double RingArea2(const TPointD* ring, int n) {
  double sum = 0.0;
  // Fans triangles from ring[0] to ring[n-2], leaving out the repeated closing vertex: square
  // (0,0), (1,0), (1,1), (0,1), (0,0) gives 1 + 1 = 2, twice its area.
  for (int i = 1; i <= n - 3; ++i) sum += TriCross(ring[0], ring[i], ring[i + 1]);
  return sum;
}

int PointInRectD(const TRectD& box, TPointD p) { return XYInRectD(box, p.x, p.y); }

int XYInRectD(const TRectD& box, double x, double y) {
  return (box.xmin <= x && x <= box.xmax && box.ymin <= y && y <= box.ymax) ? 1 : 0;
}

int RectInRect(const TRectD& a, const TRectD& b) {
  return (XYInRectD(b, a.xmin, a.ymin) && XYInRectD(b, a.xmax, a.ymin) && XYInRectD(b, a.xmin, a.ymax) &&
          XYInRectD(b, a.xmax, a.ymax))
             ? 1
             : 0;
}

int IntersectRectD(TRectD& out, const TRectD& a, const TRectD& b) {
  out = {std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax), std::min(a.ymax, b.ymax)};
  // out is written even when empty; boxes sharing only an edge or corner give 1.
  return (out.xmin <= out.xmax && out.ymin <= out.ymax) ? 1 : 0;
}

int IntersectRectI(TRectI& out, const TRectI& a, const TRectI& b) {
  out = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return (out.left <= out.right && out.top <= out.bottom) ? 1 : 0;
}

int RectsMeetTol(const TRectD& a, const TRectD& b, double tol) {
  // A gap of up to tol on either axis still counts as meeting.
  return (std::max(a.xmin, b.xmin) <= std::min(a.xmax, b.xmax) + tol &&
          std::min(a.ymax, b.ymax) + tol >= std::max(a.ymin, b.ymin))
             ? 1
             : 0;
}

int RectRelation(const TRectD& a, const TRectD& b) {
  TRectD r;
  if (!IntersectRectD(r, a, b)) return 0;
  auto equal = [](const TRectD& p, const TRectD& q) {
    return p.xmin == q.xmin && p.ymin == q.ymin && p.xmax == q.xmax && p.ymax == q.ymax;
  };
  // 1 when a lies within b, equal boxes included; 2 when b lies within a; 3 for a partial overlap.
  if (equal(r, a)) return 1;
  if (equal(r, b)) return 2;
  return 3;
}

double RectAreaD(const TRectD& box) { return std::fabs(box.xmax - box.xmin) * std::fabs(box.ymax - box.ymin); }

// Min at kGeoInfinity and max at -kGeoInfinity: inverted, so IsExtentValid rejects it.
void InitExtent(double* xmin, double* ymin, double* xmax, double* ymax) {
  *xmin = kGeoInfinity;
  *ymin = kGeoInfinity;
  *xmax = -kGeoInfinity;
  *ymax = -kGeoInfinity;
}

// Strict, so an extent of zero width or height is invalid.
int IsExtentValid(double x1, double y1, double x2, double y2) { return (x1 < x2 && y1 < y2) ? 1 : 0; }

double VectorAngle(double dx, double dy) {
  // Vertical vectors get +-pi/2 like every other direction; only the null vector
  // keeps its fixed answer.
  if (std::fabs(dx) > kAngleTolerance || std::fabs(dy) > kAngleTolerance) return std::atan2(dy, dx);
  return dy > 0.0 ? kPi : -kPi;
}

void DirectionSector(TPointD a, TPointD b, double tol, TSector& out) {
  const double angle = VectorAngle(b.x - a.x, b.y - a.y);
  const double dist = Distance(a, b);
  // tol/dist approximates the angle that tol subtends at distance dist (tol 1 at 100: about 0.01
  // rad each side); coincident points get pi, a full turn. The sector may pass plus or minus pi.
  const double w = std::fabs(dist) > kAngleTolerance ? tol / dist : kPi;
  out = {angle - w, angle + w};
}

int IntersectSectors(TSector& out, TSector a, TSector b) {
  auto within = [](TSector s) { return s.lo >= -kPi && s.hi <= kPi; };
  if (within(a) && within(b)) {
    out = {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
    return out.lo < out.hi ? 1 : 0;
  }
  // A sector past -pi or pi splits into a main part from -pi and a wrapped part to pi; [3.0, 3.3]
  // gives main [-pi, about -2.983] and wrapped [3.0, pi]. An unsplit sector's wrapped part {0, 0}
  // is empty.
  auto split = [](TSector s, TSector& main, TSector& wrapped) {
    if (s.lo < -kPi && -kPi < s.hi) {
      main = {-kPi, s.hi};
      wrapped = {s.lo + 2 * kPi, kPi};
    } else if (s.lo < kPi && kPi < s.hi) {
      main = {-kPi, s.hi - 2 * kPi};
      wrapped = {s.lo, kPi};
    } else {
      main = s;
      wrapped = {0.0, 0.0};
    }
  };
  TSector mainA, wrapA, mainB, wrapB;
  split(a, mainA, wrapA);
  split(b, mainB, wrapB);
  TSector m, w;
  const bool hasM = Intersect1D(mainA.lo, mainA.hi, mainB.lo, mainB.hi, m.lo, m.hi);
  const bool hasW = Intersect1D(wrapA.lo, wrapA.hi, wrapB.lo, wrapB.hi, w.lo, w.hi);
  if (hasM && hasW) {
    // The wrapped overlap is shifted down by 2pi, giving one sector that starts below -pi.
    out = {w.lo - 2 * kPi, m.hi};
    return 1;
  }
  if (hasM) {
    out = m;
    return 1;
  }
  if (hasW) {
    out = w;
    return 1;
  }
  // One sector's wrapped part may still cover the other's main part near pi: a [3.0, 3.3] against
  // b [3.05, 3.1] gives [3.05, 3.1] here.
  const bool wrapBEmpty = !(wrapB.hi - wrapB.lo > 0.0);
  const bool wrapAEmpty = !(wrapA.hi - wrapA.lo > 0.0);
  if (wrapBEmpty) {
    if (wrapAEmpty) return 0;
    out = {std::max(wrapA.lo, mainB.lo), std::min(wrapA.hi, mainB.hi)};
  } else {
    out = {std::max(wrapB.lo, mainA.lo), std::min(wrapB.hi, mainA.hi)};
  }
  return out.hi > out.lo ? 1 : 0;
}

int DragQuadrant(int x1, int y1, int x2, int y2) {
  // Smaller y counts as up: 1 right and up, 2 left and up, 3 left and down, 4 right and down; 0
  // along an axis.
  if (x1 == x2 || y1 == y2) return 0;
  if (x2 > x1) return y2 < y1 ? 1 : 4;
  return y2 < y1 ? 2 : 3;
}

void RotateCCW90(double& x, double& y) {
  const double t = x;
  x = -y;
  y = t;
}

void RotateCW90(double& x, double& y) {
  const double t = x;
  x = y;
  y = -t;
}

void RotateCCW90I(int& x, int& y) {
  const int t = x;
  x = -y;
  y = t;
}

void RotateCW90I(int& x, int& y) {
  const int t = x;
  x = y;
  y = -t;
}

void RotateVecD(double& x, double& y, double c, double s) {
  const double nx = x * c - y * s;
  const double ny = y * c + x * s;
  x = nx;
  y = ny;
}

void RotatePointCS(int cx, int cy, int& x, int& y, double c, double s) {
  const double dx = static_cast<double>(x) - cx;
  const double dy = static_cast<double>(y) - cy;
  // Offsets rotate in double, truncate toward zero with saturation, then move back by the centre.
  x = TruncToInt(dx * c - dy * s) + cx;
  y = TruncToInt(dx * s + dy * c) + cy;
}

void RotatePointDeg(int cx, int cy, int& x, int& y, int angle) {
  const long double rad = static_cast<long double>(angle) * std::numbers::pi_v<long double> / 180.0L;
  const long double c = cosl(rad);
  const long double s = sinl(rad);
  const long double dx = static_cast<long double>(x) - cx;
  const long double dy = static_cast<long double>(y) - cy;
  x = TruncToInt(dx * c - dy * s) + cx;
  y = TruncToInt(dx * s + dy * c) + cy;
}

void RotateVecDeg(int& x, int& y, int angle) {
  const long double rad = static_cast<long double>(angle) * std::numbers::pi_v<long double> / 180.0L;
  const long double c = cosl(rad);
  const long double s = sinl(rad);
  const long double ox = x, oy = y;
  x = TruncToInt(ox * c - oy * s);
  y = TruncToInt(ox * s + oy * c);
}

int FixLineInRect(int& x0, int& y0, int& x1, int& y1, int height, int width) {
  // t0 and t1 bound the kept part; (ex, ey) and (lx, ly) offset its new start and end from (x0,
  // y0). Differences in long long cannot overflow.
  const long long dx = static_cast<long long>(x1) - x0;
  const long long dy = static_cast<long long>(y1) - y0;
  double t0 = 0.0, t1 = 1.0;
  long long ex = 0, ey = 0, lx = dx, ly = dy;

  // x pass: a segment wholly beyond either border is rejected (both directions).
  if (dx == 0) {
    if (x0 < 0 || x0 > width) return 0;
  } else if (dx > 0) {
    if (x1 < 0 || x0 > width) return 0;
    if (x0 < 0) {
      ex = 0LL - x0;
      t0 = static_cast<double>(ex) / dx;
    }
    if (x1 > width) {
      lx = static_cast<long long>(width) - x0;
      t1 = static_cast<double>(lx) / dx;
    }
  } else {
    if (x0 < 0 || x1 > width) return 0;
    if (x0 > width) {
      ex = static_cast<long long>(width) - x0;
      t0 = static_cast<double>(ex) / dx;
    }
    if (x1 < 0) {
      lx = 0LL - x0;
      t1 = static_cast<double>(lx) / dx;
    }
  }

  // y pass over the part kept so far.
  ey = static_cast<long long>(std::trunc(dy * t0));
  // y offsets start at the x-clipped ends, so the y tests check only the kept part; moving an end
  // to a y border moves its x offset too.
  ly = static_cast<long long>(std::trunc(dy * t1));
  auto moveStart = [&](long long border) {
    ey = border - y0;
    t0 = static_cast<double>(ey) / dy;
    if (dx != 0 && t0 > 0.0) ex = static_cast<long long>(std::trunc(dx * t0));
  };
  auto moveEnd = [&](long long border) {
    ly = border - y0;
    t1 = static_cast<double>(ly) / dy;
    if (dx != 0 && t1 < 1.0) lx = static_cast<long long>(std::trunc(dx * t1));
  };
  if (dy == 0) {
    if (y0 < 0 || y0 > height) return 0;
  } else if (dy > 0) {
    if (y0 + ly < 0 || y0 + ey > height) return 0;
    if (y0 + ey < 0) moveStart(0);
    if (y0 + ly > height) moveEnd(height);
  } else {
    if (y0 + ey < 0 || y0 + ly > height) return 0;
    if (y0 + ey > height) moveStart(height);
    if (y0 + ly < 0) moveEnd(0);
  }
  // The ranges kept by the two passes do not overlap, so nothing lies inside.
  if (t0 > t1) return 0;

  const long long sx = x0, sy = y0;
  // Ends change only when clipped: (-10, 5)-(10, 5) in 100 by 100 gives ex 10, t0 0.5, ey 0, start
  // (0, 5).
  if (t1 < 1.0) {
    x1 = static_cast<int>(sx + lx);
    y1 = static_cast<int>(sy + ly);
  }
  if (t0 > 0.0) {
    x0 = static_cast<int>(sx + ex);
    y0 = static_cast<int>(sy + ey);
  }
  return 1;
}

}  // namespace polvex
