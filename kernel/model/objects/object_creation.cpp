/*
 * Builds objects on a layer from the host's point arrays, two ellipse corners or a picture, and
 * moves existing objects. Each maker starts from NewObject, which copies in the layer's drawing
 * pen, brush and symbol and one empty value per field. It then fills part 0 and ends in Finish, or
 * in an equivalent append for pictures. That step refreshes the layer's part and vertex maxima and
 * widens the layer extent by the new box. Coordinates are checked for finiteness before any object
 * is made.
 */
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/objects/object_creation.h"
#include "kernel/model/objects/object_parts.h"

#include <cmath>
#include <numbers>

#include "kernel/model/geometry/finite_points.h"
#include "kernel/model/selection/hit_index.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

// Exact comparison with no tolerance; it decides whether an area is already closed.
bool Same(const TPointD& a, const TPointD& b) { return a.x == b.x && a.y == b.y; }

// A new object with the layer's drawing styles and empty values.
std::unique_ptr<TFeatureM> NewObject(TLayer& layer, int32_t type) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = type;
  object->pen = layer.Styles().drawPen;
  object->brush = layer.Styles().drawBrush;
  object->symb = layer.Styles().drawSymb;
  if (IsAreaType(type)) SetSelectionPen(layer, *object, layer.Styles().areaSelPen);
  // One empty string per field, so that value indexes line up with the field list.
  object->values.assign(layer.Content().fields.size(), std::string());
  return object;
}

int32_t Finish(TLayer& layer, std::unique_ptr<TFeatureM> object) {
  // An object left with a negative id is discarded here, before it reaches the layer.
  if (object->id < 0) return -1;
  SetOwnDrawStyle(layer, *object);
  UpdateMaxParts(layer, object->partCount());
  UpdateMaxVertices(layer, object->vertexCount());
  // The box is copied first because the object is moved into the layer on the next line.
  const TRectD box = object->box;
  TFeatureM* added = layer.AppendObject(std::move(object));
  if (!added) return -1;
  // The extent grows only after a successful append.
  layer.SetLayExtentAdv(box.xmin, box.ymin, box.xmax, box.ymax, 1);
  return added->id;
}

int32_t PolyObject(TLayer& layer, std::vector<TPointD> points, int32_t type, std::vector<double> xyz) {
  // Areas are closed on the copy: a last point equal to the first stays, else
  // the first is appended, so no vertex of the caller is lost.
  if (IsAreaType(type) && !points.empty() && !Same(points.front(), points.back())) {
    // For example, (0,0),(1,0),(1,1) becomes four points ending in (0,0); the first x, y, z triple
    // is appended too, so xyz stays three doubles per point.
    points.push_back(points.front());
    if (!xyz.empty()) xyz.insert(xyz.end(), xyz.begin(), xyz.begin() + 3);
  }
  auto object = NewObject(layer, type);
  // A negative result abandons the object before anything is appended.
  if (SetPartPoints(layer, *object, 0, points.data(), static_cast<int32_t>(points.size())) < 0) return -1;
  if (!xyz.empty()) SetFea3DVertices(*object, xyz.data(), static_cast<int32_t>(xyz.size() / 3));
  return Finish(layer, std::move(object));
}

}  // namespace

int32_t TypeFromMask(int32_t mask) {
  // For example, a mask of 8 shifts three times and gives 3; a mask of 6 gives 2, because only the
  // highest bit counts.
  if (mask <= 0) return -1;
  int32_t type = 0;
  while (mask > 1) {
    mask >>= 1;
    ++type;
  }
  return type;
}

std::vector<TPointD> EllipseRing(double x1, double y1, double x2, double y2, int32_t n) {
  const double cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const double a = std::abs(x2 - x1) / 2, b = std::abs(y2 - y1) / 2;
  std::vector<TPointD> ring;
  // Written as !(a > 0) so that a NaN semi-axis is also rejected.
  if (!(a > 0) || !(b > 0) || n < 1) return ring;
  ring.reserve(static_cast<size_t>(n) + 1);
  for (int32_t i = 0; i < n; ++i) {
    // The angle steps by 2π/n: for n = 4, the points lie at 0, π/2, π and 3π/2, giving a ring of 5
    // points once it is closed.
    const double t = 2 * std::numbers::pi * i / n;
    ring.push_back({cx + a * std::cos(t), cy + b * std::sin(t)});
  }
  ring.push_back(ring.front());
  return ring;
}

int32_t CreateEllipseObj(TLayer& layer, double x1, double y1, double x2, double y2, int32_t arcPoints) {
  const TPointD corners[] = {{x1, y1}, {x2, y2}};
  if (!AllFinite(corners, 2)) return -1;
  std::vector<TPointD> ring = EllipseRing(x1, y1, x2, y2, arcPoints);
  if (ring.empty()) {
    // Converted once per process; the message is shown in the code page the host expects.
    static const std::string text = platform::Utf8ToCp1251("Попытка записи эллипса с нулевым радиусом");
    layer.ShowError(text, "Error", platform::MB_OK);
    return -1;
  }
  return PolyObject(layer, std::move(ring), FT_ELLIPSE, {});
}

int32_t CreateObjFromPoints(TLayer& layer, const TPointD* points, int32_t count, int32_t type, int32_t arcPoints,
                            const double* xyz) {
  if (!points || count < 1) return -1;
  // Accepts types 0 to 3 and 5 to 9.
  if (type < 0 || type == FT_TEXT || type > FT_ELLIPSE) return -1;
  // For point types only the first point is checked, since only that point is used.
  if (!AllFinite(points, type >= FT_POLYLINE ? count : 1, xyz)) return -1;
  // Any other ellipse request (not two points, or with xyz) falls through to an ordinary closed
  // part.
  if (type == FT_ELLIPSE && count == 2 && !xyz)
    return CreateEllipseObj(layer, points[0].x, points[0].y, points[1].x, points[1].y, arcPoints);
  if (type >= FT_POLYLINE) {
    std::vector<double> copy3D;
    // Copies count triples, that is count × 3 doubles.
    if (xyz) copy3D.assign(xyz, xyz + static_cast<size_t>(count) * 3);
    return PolyObject(layer, std::vector<TPointD>(points, points + count), type, std::move(copy3D));
  }
  // Points take the kind of the layer's drawing symbol, whatever type was asked for.
  auto object = NewObject(layer, layer.Styles().drawSymbKind);
  if (SetPartPoints(layer, *object, 0, points, 1) < 0) return -1;
  if (xyz) SetFea3DVertices(*object, xyz, 1);
  return Finish(layer, std::move(object));
}

int32_t CreatePictureObj(TLayer& layer, const QImage& picture, const TRectD& box) {
  if (picture.isNull()) return -1;
  auto object = NewObject(layer, FT_PICTURE);
  object->EditExtras().picture.emplace();
  // The picture is stored converted to ARGB32 whatever its source format.
  object->EditExtras().picture->picture = picture.convertToFormat(QImage::Format_ARGB32);
  object->box = box;
  PlacePictureOnRect(*object->EditExtras().picture, box);
  UpdateMaxVertices(layer, 5);
  // The id is read before the object is moved into the layer.
  const int32_t id = object->id;
  if (id < 0 || !layer.AppendObject(std::move(object))) return -1;
  layer.SetLayExtentAdv(box.xmin, box.ymin, box.xmax, box.ymax, 1);
  return id;
}

void ShiftFeature(TLayer& layer, TFeatureM& object, double dx, double dy) {
  // The change is noted before any coordinate moves.
  NoteObjectsChanged(layer);
  auto move = [&](TRectD& box) {
    box.xmin += dx;
    box.xmax += dx;
    box.ymin += dy;
    box.ymax += dy;
  };
  for (TPartM& part : object.parts) {
    for (TPointD& p : part.points) {
      p.x += dx;
      p.y += dy;
    }
    move(part.box);
  }
  move(object.box);
  if (object.Extras().picture) {
    object.EditExtras().picture->originX += dx;
    object.EditExtras().picture->originY += dy;
  }
  // The extent is widened to cover the moved box.
  layer.SetLayExtentAdv(object.box.xmin, object.box.ymin, object.box.xmax, object.box.ymax, 1);
}

}  // namespace polvex
