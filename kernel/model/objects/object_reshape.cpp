/*
 * Moves and offsets line objects of a layer and places a raster layer's picture. Whole moves go
 * through ShiftFeature. Offsets rebuild each part through SetPart and SetPartPoints, which keep up
 * the object's box, the layer's largest counts and its extent; the layer extent is then widened
 * again with the new box. ShiftPath checks every id and the joined path before it changes any
 * object, so a refused call leaves all lines as they were.
 */
#include "kernel/model/objects/object_parts.h"
#include "kernel/model/objects/object_reshape.h"
#include "kernel/model/rasters/raster_georef.h"

#include <cmath>
#include <set>

#include "kernel/model/geometry/line_offset.h"
#include "kernel/model/objects/object_creation.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

// Only polylines and arcs count as lines for the offset functions.
bool IsLine(const TFeatureM& object) { return object.type == FT_POLYLINE || object.type == FT_ARC; }

// The list's size becomes the count, so an empty offset deletes the part, as SetPartPoints does
// for a count of 0.
void SetPart(TLayer& layer, TFeatureM& object, size_t part, const std::vector<TPointD>& points) {
  SetPartPoints(layer, object, static_cast<int32_t>(part), points.data(), static_cast<int32_t>(points.size()));
}

}  // namespace

// Non-finite shifts are refused before any point moves.
int ShiftObj(TLayer& layer, int32_t objectId, double dx, double dy) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object || !std::isfinite(dx) || !std::isfinite(dy)) return 0;
  ShiftFeature(layer, *object, dx, dy);
  return 1;
}

// Only the first part gives the chord. ChordNormalShift turns d into one dx, dy that moves the
// whole object, so the line keeps its shape.
int LineNormalShift(TLayer& layer, int32_t objectId, double d) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object || !IsLine(*object) || object->parts.empty() || !std::isfinite(d)) return 0;
  double dx = 0, dy = 0;
  if (!ChordNormalShift(object->parts[0].points, d, dx, dy)) return 0;
  ShiftFeature(layer, *object, dx, dy);
  return 1;
}

int LineObj2HalfBufferZone(TLayer& layer, int32_t objectId, double d) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object || !IsLine(*object) || d == 0 || !std::isfinite(d)) return 0;
  for (size_t i = 0; i < object->parts.size(); ++i) SetPart(layer, *object, i, ParallelOffset(object->parts[i].points, d));
  layer.SetLayExtentAdv(object->box.xmin, object->box.ymin, object->box.xmax, object->box.ymax, 1);
  return 1;
}

// The test !(tolerance >= 0) also refuses a NaN tolerance.
int ShiftPath(TLayer& layer, const int32_t* ids, int32_t count, double d, double tolerance) {
  if (!ids || count < 1 || d == 0 || !std::isfinite(d) || !(tolerance >= 0)) return 0;
  std::vector<TFeatureM*> objects;
  std::vector<std::vector<TPointD>> lines;
  std::set<int32_t> seen;
  for (int32_t i = 0; i < count; ++i) {
    TFeatureM* object = layer.GetObjById(ids[i]);
    // Any bad id ends the call before anything has changed; seen.insert gives false for an id met
    // a second time.
    if (!object || !IsLine(*object) || object->parts.empty() || !seen.insert(ids[i]).second) return 0;
    objects.push_back(object);
    lines.emplace_back(object->parts[0].points);
  }
  std::vector<TPointD> path;
  std::vector<TPathPiece> pieces;
  if (!JoinPath(lines, tolerance, path, pieces)) return 0;
  // Lines joined end to end share their meeting points, so the path must hold 1 plus each line's
  // size less one. For example, lines of 3 and 4 points join into 1 + 2 + 3 = 6 points.
  size_t expected = 1;
  for (const auto& line : lines) expected += line.size() - 1;
  if (path.size() != expected) {
    // The message text is converted only once, on first use.
    static const std::string text = platform::Utf8ToCp1251("Где-то ошиблись :(");
    layer.ShowError(text, "Error", platform::MB_OK);
    return 0;
  }
  // The whole path is offset in one go, so neighbouring stretches meet at the same offset points.
  // Each object then takes pieces[i], in the order of the ids.
  const std::vector<TPointD> offset = ParallelOffset(path, d);
  for (size_t i = 0; i < objects.size(); ++i) {
    SetPart(layer, *objects[i], 0, PieceOfPath(offset, pieces[i]));
    const TRectD& box = objects[i]->box;
    layer.SetLayExtentAdv(box.xmin, box.ymin, box.xmax, box.ymax, 1);
  }
  return 1;
}

// w and h are the picture's size; a zero size would divide by zero below.
int SetRasterPictureBox(TLayer& layer, const TRectD& box) {
  int32_t w = 0, h = 0;
  if (!GetPictureSize(layer, w, h) || w == 0 || h == 0) return 0;
  // The origin is the top-left corner and pixelHeight is negative, so rows run down from ymax. For
  // example, a box 0..100 by 0..50 over 200 by 100 pixels gives pixels of 0.5 by -0.5.
  layer.Raster().originX = box.xmin;
  layer.Raster().originY = box.ymax;
  layer.Raster().pixelWidth = (box.xmax - box.xmin) / w;
  layer.Raster().pixelHeight = -(box.ymax - box.ymin) / h;
  layer.Raster().rasterRect = box;
  layer.Raster().enlargeFailRatio = 0;
  layer.Raster().shrinkFailRatio = 0;
  layer.SetLayExtentAdv(box.xmin, box.ymin, box.xmax, box.ymax, 0);
  return 1;
}

}  // namespace polvex
