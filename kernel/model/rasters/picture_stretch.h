#pragma once
// Drawing part of a picture over a rectangle of the surface, shared by raster
// layers and picture objects: one stretching copy, and when the canvas cannot
// stretch, the manual paths (shrinking by sampling, enlarging by replication).
// A refused ratio is remembered, so later draws at it or beyond it go straight
// to the manual path.
#include <QImage>
#include <QRect>

namespace platform {
class Canvas;
}

namespace polvex {

// Picture pixels as corners: (left, top) and (right, bottom) name the first
// and the last pixel copied, so the copy takes right - left + 1 columns and
// bottom - top + 1 rows. Reads never leave the picture.
struct TPixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct TFailRatios {
  double& shrink;
  double& enlarge;
};

// Replication into a 3-byte (RGB888) or a 4-byte (RGB32) image.
enum class TReplicaDepth { Bits24, Bits32 };

struct TStretchPlan {
  TPixelRect source;
  QRect target;
  bool alphaBlend = false;
  TReplicaDepth rememberedDepth = TReplicaDepth::Bits24;  // depth of the path a remembered ratio takes
  TReplicaDepth failedDepth = TReplicaDepth::Bits24;      // depth after a refused copy
};

// Picture pixels per surface pixel: (right - left + 1) / target width; 0 for an empty target.
double StretchRatio(const TPixelRect& source, const QRect& target);

void DrawStretchedPicture(platform::Canvas& canvas, const QImage& picture, const TStretchPlan& plan,
                          TFailRatios ratios);

// Target pixel (i, j) takes source pixel (trunc(i * t) + left, trunc(j * t) + top).
void ShrinkBySampling(platform::Canvas& canvas, const QImage& picture, const TPixelRect& source, const QRect& target,
                      double t);
// Every source pixel fills the block of target pixels it covers at 1 / t;
// nothing when t is not positive.
void EnlargeByReplication(platform::Canvas& canvas, const QImage& picture, const TPixelRect& source,
                          const QRect& target, double t, TReplicaDepth depth);

}  // namespace polvex
