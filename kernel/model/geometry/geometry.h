#pragma once
// Plane geometry in map units and pixels: distances, segment tests, rings,
// boxes, direction angles and pixel clipping. No routine allocates, keeps
// state or reports errors; degenerate input gives the documented results.
#include <cstdint>

#include "kernel/model/geometry/geometry_types.h"

namespace polvex {

// Tolerances the rest of the kernel relies on.
inline constexpr double kRingTolerance = 1e-7;      // point in ring
inline constexpr double kSegmentTolerance = 1e-14;  // segment tests, degenerate segments
inline constexpr double kAngleTolerance = 1e-10;    // direction angles

// Distances.
double SqDistance(TPointD a, TPointD b);
double Distance(TPointD a, TPointD b);
double SqDistanceXY(double x1, double y1, double x2, double y2);
double DistanceXY(double x1, double y1, double x2, double y2);
double DistToSeg(TPointD a, TPointD b, double x, double y);
// 1 when the foot of the perpendicular lies on the segment (ends included), 0 when an end was taken.
int NearestPointOnSeg(double x, double y, TPointD a, TPointD b, double& outX, double& outY);

// Segments. Results 1/0; the point is stored as documented for each.
int SegCross(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2);
int SegCrossTol(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2, double tol);
int LineCross(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2, double tol);
int SegTouchTol(TPointD& out, TPointD a1, TPointD a2, TPointD b1, TPointD b2, double tol);

// Rings: n points, the last repeating the first.
int RayCrossing(TPointD p, TPointD q, int& left, int& right, double x, double y, double tol);
int PointInRing(TPointD point, const TPointD* ring, int n);
int SegCrossesRing(TPointD a1, TPointD a2, const TPointD* ring, int n);
int PolygonInPolygon(const TPointD* r1, int n1, const TPointD* r2, int& crossFlag, int n2);
// 3 edges cross, 1 r1 inside r2, 2 r2 inside r1, 0 apart.
int PolygonRelation(const TPointD* r1, int n1, const TPointD* r2, int n2);

double TriCross(TPointD o, TPointD a, TPointD b);
// Twice the signed area, positive counter-clockwise with y upwards.
double RingArea2(const TPointD* ring, int n);

// Boxes.
int PointInRectD(const TRectD& box, TPointD p);
int XYInRectD(const TRectD& box, double x, double y);
int RectInRect(const TRectD& a, const TRectD& b);
int IntersectRectD(TRectD& out, const TRectD& a, const TRectD& b);
int IntersectRectI(TRectI& out, const TRectI& a, const TRectI& b);
int RectsMeetTol(const TRectD& a, const TRectD& b, double tol);
// 0 apart, 1 a inside b (equal boxes too), 2 b inside a, 3 overlapping.
int RectRelation(const TRectD& a, const TRectD& b);
double RectAreaD(const TRectD& box);
void InitExtent(double* xmin, double* ymin, double* xmax, double* ymax);
int IsExtentValid(double x1, double y1, double x2, double y2);

// Angles and vectors.
double VectorAngle(double dx, double dy);
void DirectionSector(TPointD a, TPointD b, double tol, TSector& out);
int IntersectSectors(TSector& out, TSector a, TSector b);
// Pixels, y downwards: 1 right-up, 2 left-up, 3 left-down, 4 right-down, 0 on an axis.
int DragQuadrant(int x1, int y1, int x2, int y2);
void RotateCCW90(double& x, double& y);
void RotateCW90(double& x, double& y);
void RotateCCW90I(int& x, int& y);
void RotateCW90I(int& x, int& y);
void RotateVecD(double& x, double& y, double c, double s);
void RotatePointCS(int cx, int cy, int& x, int& y, double c, double s);
void RotatePointDeg(int cx, int cy, int& x, int& y, int angle);
void RotateVecDeg(int& x, int& y, int angle);
// Clips a pixel segment to [0, width] x [0, height]; 1 when some part remains,
// 0 (and nothing changed) otherwise.
int FixLineInRect(int& x0, int& y0, int& x1, int& y1, int height, int width);

}  // namespace polvex
