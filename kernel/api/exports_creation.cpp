// Exported functions: objects created from points, 3-D points, ellipses and
// pictures; objects moved, offset and buffered; a raster layer's picture box.
#include <cmath>
#include <vector>

#include "kernel/model/geometry/buffer_zone.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_reshape.h"
#include "kernel/codecs/picture_decode.h"
#include "kernel/api/export_guard.h"

using polvex::TLayer;
using polvex::TMapView;
using polvex::WithLayer;

namespace {

// Window pixels to map units at the view's scale.
double ToMap(const TMapView& view, double d, pv_bool inPixels) {
  // Converts only when inPixels is nonzero and the scale k is positive. With inPixels set but k at
  // 0, a distance of 5 comes back as 5 and is used as map units.
  return inPixels && view.Transform().k > 0 ? view.Transform().ToMapLength(d) : d;
}

// The option's point count is handed to every creator that approximates arcs or rings.
int32_t ArcPoints(const TMapView& view) { return view.Options().ArcPoints; }

// Gives -1 when the handle or the layer index names nothing; the picture has already been decoded
// by then.
int32_t PictureObject(PvMapView* view, int32_t index, const QImage& picture, double xmin, double ymin, double xmax,
                      double ymax) {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView&, TLayer& layer) {
    return polvex::CreatePictureObj(layer, picture, {xmin, ymin, xmax, ymax});
  });
}

}  // namespace

extern "C" {

// A typeMask that TypeFromMask maps to a negative type fails with -1; points and count are passed
// on unchecked.
int32_t CreateObj(PvMapView* view, int32_t index, const TPointD* points, int32_t count, int32_t typeMask) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView& v, TLayer& layer) {
    const int32_t type = polvex::TypeFromMask(typeMask);
    if (type < 0) return -1;
    return polvex::CreateObjFromPoints(layer, points, count, type, ArcPoints(v));
  });
}

int32_t CreateObj3D(PvMapView* view, int32_t index, const double* points3D, int32_t count,
                    int32_t typeMask) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView& v, TLayer& layer) {
    const int32_t type = polvex::TypeFromMask(typeMask);
    // Null points or a count below 1 are rejected before the reserve, so the size_t cast never
    // sees a negative count.
    if (type < 0 || !points3D || count < 1) return -1;
    std::vector<TPointD> plane;
    plane.reserve(static_cast<size_t>(count));
    // The input is read as x, y, z triples: point i sits at 3i, 3i+1 and 3i+2, so the array must
    // hold 3*count doubles. Each triple is projected into the plane, and the raw 3-D array is
    // passed on with the projected points.
    for (int32_t i = 0; i < count; ++i)
      plane.push_back(polvex::Project3D(v, points3D[3 * i], points3D[3 * i + 1], points3D[3 * i + 2]));
    return polvex::CreateObjFromPoints(layer, plane.data(), count, type, ArcPoints(v), points3D);
  });
}

int32_t CreateEllipse(PvMapView* view, int32_t index, double x1, double y1, double x2, double y2,
                      pv_bool inPixels) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView& v, TLayer& layer) {
    // In map units the corners go straight to CreateEllipseObj.
    if (!inPixels) return polvex::CreateEllipseObj(layer, x1, y1, x2, y2, ArcPoints(v));
    // Whole window pixels: the ring is made in pixels and then taken to the map.
    std::vector<TPointD> ring = polvex::EllipseRing(std::trunc(x1), std::trunc(y1), std::trunc(x2), std::trunc(y2),
                                                    ArcPoints(v));
    if (ring.empty()) return polvex::CreateEllipseObj(layer, 0, 0, 0, 0, ArcPoints(v));  // reports the zero radius
    // Each ring point is turned from window pixels into map units through the view's transform,
    // and the object is then made as FT_ELLIPSE from the converted ring. The corners were
    // truncated toward zero first, so 10.7 becomes 10 and -3.2 becomes -3.
    for (TPointD& p : ring) p = v.Transform().ToMap(p.x, p.y);
    return polvex::CreateObjFromPoints(layer, ring.data(), static_cast<int32_t>(ring.size()), polvex::FT_ELLIPSE,
                                       ArcPoints(v));
  });
}

// Decoding runs inside Guarded, so a decoder that throws yields -1. It also runs before the handle
// is looked up, so an unknown view still costs a full decode.
int32_t CreatePictureObjFromFile(PvMapView* view, int32_t index, const char* fileName, double xmin, double ymin,
                                 double xmax, double ymax) noexcept {
  if (!fileName) return -1;
  return polvex::Guarded<int32_t>(-1, [&] {
    return PictureObject(view, index, polvex::DecodePictureFile(fileName), xmin, ymin, xmax, ymax);
  });
}

// Size is cast to size_t only after it is known to be at least 1.
int32_t CreatePictureObjFromBuffer(PvMapView* view, int32_t index, const void* buffer, int32_t size, double xmin,
                                   double ymin, double xmax, double ymax) noexcept {
  if (!buffer || size < 1) return -1;
  return polvex::Guarded<int32_t>(-1, [&] {
    const QImage picture = polvex::DecodePictureBuffer(static_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
    return PictureObject(view, index, picture, xmin, ymin, xmax, ymax);
  });
}

// The same as the buffer form above, but the bytes go to the JPEG decoder.
int32_t CreatePictureObjFromJPGBuffer(PvMapView* view, int32_t index, const void* buffer, int32_t size, double xmin,
                                      double ymin, double xmax, double ymax) noexcept {
  if (!buffer || size < 1) return -1;
  return polvex::Guarded<int32_t>(-1, [&] {
    const QImage picture = polvex::DecodeJpegBuffer(static_cast<const uint8_t*>(buffer), static_cast<size_t>(size));
    return PictureObject(view, index, picture, xmin, ymin, xmax, ymax);
  });
}

// The result is 0 for an unknown handle or index; otherwise it is whatever SetRasterPictureBox
// reports.
pv_bool SetPictureBox(PvMapView* view, int32_t index, double xmin, double ymin, double xmax, double ymax) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView&, TLayer& layer) {
    return polvex::SetRasterPictureBox(layer, {xmin, ymin, xmax, ymax});
  });
}

// dx and dy are converted separately at the same scale, so a pixel shift keeps its direction.
pv_bool ShiftObj(PvMapView* view, int32_t index, int32_t id, double dx, double dy, pv_bool inPixels) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& layer) {
    return polvex::ShiftObj(layer, id, ToMap(v, dx, inPixels), ToMap(v, dy, inPixels));
  });
}

pv_bool LineNormalShift(PvMapView* view, int32_t index, int32_t id, double d, pv_bool inPixels) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& layer) {
    return polvex::LineNormalShift(layer, id, ToMap(v, d, inPixels));
  });
}

pv_bool LineObj2HalfBufferZone(PvMapView* view, int32_t index, int32_t id, double d, pv_bool inPixels) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& layer) {
    return polvex::LineObj2HalfBufferZone(layer, id, ToMap(v, d, inPixels));
  });
}

// Only d follows inPixels; tolerance always reaches ShiftPath as given.
pv_bool ShiftPath(PvMapView* view, int32_t index, const int32_t* ids, int32_t count, double d, pv_bool inPixels,
                  double tolerance) noexcept {
  return WithLayer<pv_bool>(view, index, 0, [&](TMapView& v, TLayer& layer) {
    return polvex::ShiftPath(layer, ids, count, ToMap(v, d, inPixels), tolerance);
  });
}

// Here d is never converted from pixels. An id the layer does not hold gives -1, and any nonzero
// roundEnds counts as true.
int32_t GetBufferZoneObj(PvMapView* view, int32_t index, int32_t id, double d, pv_bool roundEnds) noexcept {
  return WithLayer<int32_t>(view, index, -1, [&](TMapView& v, TLayer& layer) {
    const polvex::TFeatureM* object = layer.GetObjById(id);
    return object ? polvex::CreateBufferZone(layer, *object, d, roundEnds != 0, ArcPoints(v)) : -1;
  });
}

}  // extern "C"
