#pragma once
// Objects made on a layer from the host's points, ellipses and pictures: the
// new object takes the layer's drawing styles and one empty value per field.
// The caller's arrays are only read.
#include <QImage>

#include <cstdint>
#include <memory>
#include <vector>

#include "kernel/model/layer.h"

namespace polvex {

// The type a one-bit mask stands for (the position of its highest set bit);
// -1 for 0 and negative masks.
int32_t TypeFromMask(int32_t mask);
// n points on the ellipse inside the box of two corners and a copy of the first;
// empty when a semi-axis is 0 or n is below 1.
std::vector<TPointD> EllipseRing(double x1, double y1, double x2, double y2, int32_t n);

// A new object of the type: the type 9 from exactly two points is the ellipse in
// their box; 5 to 9 a single part of the points (areas closed on a copy); 0 to 3
// a point of the layer's drawing symbol kind at the first point. xyz, when given,
// holds count x, y, z triples whose plane projection the points are.
// The id, or -1 (type 4 or above 9, no points) with nothing created.
int32_t CreateObjFromPoints(TLayer& layer, const TPointD* points, int32_t count, int32_t type, int32_t arcPoints,
                            const double* xyz = nullptr);
// The ellipse inside the box; -1 after the message for a zero semi-axis.
int32_t CreateEllipseObj(TLayer& layer, double x1, double y1, double x2, double y2, int32_t arcPoints);
// A picture object stretched over the box; -1 for an empty picture.
int32_t CreatePictureObj(TLayer& layer, const QImage& picture, const TRectD& box);

// Moves every vertex and box of the object; extents follow.
void ShiftFeature(TLayer& layer, TFeatureM& object, double dx, double dy);

}  // namespace polvex
