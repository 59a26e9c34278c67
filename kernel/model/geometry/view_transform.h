#pragma once
// The view transform: map coordinates to surface pixels and back. k pixels per
// map unit, (x0, y0) the pixel of the map origin; rows grow downwards while map
// y grows upwards. The view owns it and hands it whole to layer drawing; every
// conversion between map units and pixels goes through it.
#include <cstdint>

#include "kernel/include/polvex.h"
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/geometry/pixel_trunc.h"
#include "platform/number_format.h"

namespace polvex {

struct TViewTransform {
  double k = 1.0;   // pixels per map unit
  double x0 = 0.0;  // column of the map origin
  double y0 = 0.0;  // row of the map origin

  // trunc(v) toward zero, saturating at the int range (NaN gives 0).
  static int32_t TruncPixel(double v) { return TruncToPixel(v); }
  // trunc(v + 0.5) toward zero, saturating at the int range (NaN gives 0).
  static int32_t RoundPixel(double v) { return TruncPixel(v + 0.5); }

  // The exact pixel position of a map point, not rounded.
  double Column(double x) const { return k * x + x0; }
  double Row(double y) const { return y0 - k * y; }
  TPointD ToPixelExact(double x, double y) const { return {Column(x), Row(y)}; }
  // The pixel of a map point, each coordinate rounded by RoundPixel.
  PvPoint ToPixel(double x, double y) const { return {RoundPixel(Column(x)), RoundPixel(Row(y))}; }
  // Whether both rounded coordinates of a map point lie within -limit..limit
  // before saturation (a NaN does not).
  bool RoundsWithin(double x, double y, double limit) const {
    const double column = Column(x) + 0.5, row = Row(y) + 0.5;
    return column >= -limit && column <= limit && row >= -limit && row <= limit;
  }
  // The pixel of a map point with its coordinates only truncated.
  PvPoint ToPixelTruncated(double x, double y) const { return {TruncPixel(Column(x)), TruncPixel(Row(y))}; }
  // The map point of a pixel position.
  TPointD ToMap(double px, double py) const { return {(px - x0) / k, (y0 - py) / k}; }
  // A map length of n pixels, and the pixels of a map length.
  double ToMapLength(double pixels) const { return pixels / k; }
  double ToPixelLength(double length) const { return length * k; }
  // The transform of scale k that puts the map point on the pixel position.
  static TViewTransform Placing(double k, TPointD map, TPointD pixel) {
    return {k, pixel.x - k * map.x, pixel.y + k * map.y};
  }
  // The same scale with the origin moved by (dx, dy) pixels.
  TViewTransform Shifted(double dx, double dy) const { return {k, x0 + dx, y0 + dy}; }
};

}  // namespace polvex
