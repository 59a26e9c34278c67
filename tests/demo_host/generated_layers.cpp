/*
 * Fills a kernel view with three layers built in code: a grid of field squares, a road net and a
 * lake. Each layer is created over the map square and found again by its id. Each object gets a
 * single part whose box grows over its points, takes a pen and a brush made on its own layer, and
 * is handed to that layer, which then owns it.
 */
#include "demo_host/generated_layers.h"

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"

#include <memory>
#include <vector>

namespace demo {

namespace {

using polvex::TFeatureM;
using polvex::TLayer;
using polvex::TPointD;

TLayer& NewLayer(polvex::TMapView& view, const char* name) {
  const int32_t id = polvex::CreateLay(view, name, {0, 0, kMapWidth, kMapHeight}, 2, 0, 0, {});
  // CreateLay returns an id, not a position, so the layer is found through the index the view
  // gives for that id.
  return *view.LayerAt(view.GetLayIndexById(id));
}

void AddObject(TLayer& layer, int32_t type, std::vector<TPointD> points, int32_t pen, int32_t brush) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = type;
  polvex::TPartM part;
  part.points = std::move(points);
  for (const TPointD& p : part.points) polvex::WidenRectD(part.box, p.x, p.y);
  // The object's box is copied from its only part before the part is moved into the list, while
  // the part still holds it.
  object->box = part.box;
  object->parts.push_back(std::move(part));
  object->pen = pen;
  object->brush = brush;
  SetOwnDrawStyle(layer, *object);
  layer.AppendObject(std::move(object));
}

std::vector<TPointD> Box(double x0, double y0, double x1, double y1) {
  // Five points, the last repeating the first, so the ring is closed.
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

}  // namespace

void AddGeneratedLayers(polvex::TMapView& view) {
  TLayer& fields = NewLayer(view, "fields");
  const int32_t outline = AddPen(fields, 0x305030, 2, 1);
  const int32_t greens[] = {AddBrush(fields, 0x70C070, 0xFFFFFF, 0, 0), AddBrush(fields, 0x50A050, 0xFFFFFF, 0, 0),
                            AddBrush(fields, 0x90D0A0, 0xFFFFFF, 0, 0)};
  // A 6 by 8 grid of 100-unit squares fills the 800 by 600 map. Side neighbours differ by 1 in row
  // + column, so they never share a brush: row 1 column 2 takes greens[0] and column 3 takes
  // greens[1].
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 8; ++column)
      AddObject(fields, polvex::FT_REGION, Box(column * 100.0, row * 100.0, column * 100.0 + 100, row * 100.0 + 100),
                outline, greens[(row + column) % 3]);

  TLayer& roads = NewLayer(view, "roads");
  const int32_t road = AddPen(roads, 0x2020A0, 2, 3);
  for (double y = 50; y < kMapHeight; y += 200) AddObject(roads, polvex::FT_POLYLINE, {{0, y}, {kMapWidth, y}}, road, 0);
  for (double x = 150; x < kMapWidth; x += 200) AddObject(roads, polvex::FT_POLYLINE, {{x, 0}, {x, kMapHeight}}, road, 0);
  AddObject(roads, polvex::FT_POLYLINE, {{0, 0}, {kMapWidth, kMapHeight}}, road, 0);

  TLayer& lake = NewLayer(view, "lake");
  AddObject(lake, polvex::FT_REGION, {{420, 220}, {620, 240}, {700, 380}, {560, 480}, {400, 400}, {420, 220}},
            AddPen(lake, 0, 1, 1), AddBrush(lake, kLakeColorRef, 0xFFFFFF, 0, 0));
  lake.Param().opacity = 128;
}

}  // namespace demo
