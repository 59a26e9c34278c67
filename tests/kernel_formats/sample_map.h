#pragma once
// A map with something of every kind the map file stores: two layers with
// every object type, all seven field types, a two-line text, a picture, a
// region with a hole, a ring stored unclosed, long names, and a layer in the
// scale style mode. Built through the kernel's own internals.
#include "kernel/model/layer.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/view/layers/layer_opening.h"
#include "kernel/view/map_view.h"

#include <memory>
#include <string>
#include <vector>

namespace pv::test {

using polvex::FT_ARC;
using polvex::FT_BITMAP_SYMBOL;
using polvex::FT_ELLIPSE;
using polvex::FT_FONT_SYMBOL;
using polvex::FT_MULTIPOINT;
using polvex::FT_NONE;
using polvex::FT_PICTURE;
using polvex::FT_POLYLINE;
using polvex::FT_RECTANGLE;
using polvex::FT_REGION;
using polvex::FT_SYMBOL;
using polvex::FT_TEXT;
using polvex::TFeatureM;
using polvex::TLayer;
using polvex::TMapView;
using polvex::TPartM;
using polvex::TPointD;

using Points = std::vector<TPointD>;

// Char(5), Integer, SmallInt, Decimal(10, 2), Float, Date, Logical.
inline std::vector<polvex::field_DB_struct> SevenFields() {
  return {{"name", 1, 5, 0},  {"count", 2, 0, 0}, {"small", 3, 0, 0}, {"price", 4, 10, 2},
          {"ratio", 5, 0, 0}, {"day", 6, 0, 0},   {"flag", 7, 0, 0}};
}

inline std::unique_ptr<TMapView> DevicelessView() { return TMapView::CreateOnImage(nullptr, false); }

// An object of the type with one part per point list, styled with the layer's
// drawing styles and given the values; it is appended to the layer.
inline TFeatureM& AddObject(TLayer& layer, int32_t type, const std::vector<Points>& parts,
                            std::vector<std::string> values, const std::vector<int32_t>& holes = {}) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = type;
  object->box = polvex::EmptyRectD();
  for (size_t i = 0; i < parts.size(); ++i) {
    TPartM part;
    part.points = parts[i];
    part.hole = i < holes.size() ? holes[i] : 0;
    for (const TPointD& p : part.points) polvex::WidenRectD(part.box, p.x, p.y);
    polvex::WidenRectD(object->box, part.box);
    object->parts.push_back(std::move(part));
  }
  object->pen = layer.Styles().drawPen;
  object->brush = layer.Styles().drawBrush;
  object->symb = layer.Styles().drawSymb;
  object->values = std::move(values);
  object->values.resize(layer.Content().fields.size());
  SetOwnDrawStyle(layer, *object);
  return *layer.AppendObject(std::move(object));
}

inline Points Square(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

inline TLayer& NewLayer(TMapView& view, const std::string& name, std::vector<polvex::field_DB_struct> fields) {
  const int32_t id = polvex::CreateLay(view, name, {0, 0, 100, 100}, 2, 0, 7, fields);
  return *view.LayerAt(view.GetLayIndexById(id));
}

// Layer "regions.tab": areas, lines, a text, a point and a picture, one value
// of each field type per object.
inline TLayer& AddRegionsLayer(TMapView& view) {
  TLayer& layer = NewLayer(view, "regions.tab", SevenFields());
  layer.Styles().drawPen = AddPen(layer, 0x0000FF, 2, 1);
  layer.Styles().drawBrush = AddBrush(layer, 0x00FF00, 0xFFFFFF, 0, 0);
  TFeatureM& withHole = AddObject(layer, FT_REGION, {Square(0, 0, 10, 10), Square(2, 2, 4, 4)},
                                  {"abcdefgh", "42", "-7", "1.5", "0.25", "20261213", "T"}, {0, 1});
  withHole.EditExtras().labelDx = 1.25;
  AddObject(layer, FT_REGION, {{{20, 0}, {30, 0}, {30, 10}}}, {"open", "", "", "", "", "", ""});
  AddObject(layer, FT_POLYLINE, {{{0, 20}, {5, 25}}, {{6, 26}, {9, 29}, {12, 20}}},
            {"", "-2147483648", "32767", "-0.125", "1e-05", "", "F"});
  TFeatureM& text = AddObject(layer, FT_TEXT, {{{40, 40}}}, {"text", "1", "1", "1", "1", "", ""});
  polvex::TTextM record;
  record.lines = {"first line", "second"};
  record.fontName = "Arial";
  record.angle = 30;
  record.height = 4;
  record.width = 12;
  record.color = 0x123456;
  record.justification = 1;
  text.EditExtras().text = record;
  text.box = {40, 40, 52, 44};
  layer.Styles().drawSymb = AddSymb(layer, "Map Symbols", 0, 35, 12, 0xFF0000);
  AddObject(layer, FT_SYMBOL, {{{60, 60}}}, {"point", "", "", "", "", "", ""});
  TFeatureM& picture = AddObject(layer, FT_PICTURE, {Square(70, 70, 80, 80)}, {"pic", "", "", "", "", "", ""});
  picture.EditExtras().picture.emplace();
  picture.EditExtras().picture->picture = QImage(2, 2, QImage::Format_ARGB32);
  picture.EditExtras().picture->picture.fill(Qt::red);
  polvex::PlacePictureOnRect(*picture.EditExtras().picture, {70, 70, 80, 80});
  layer.ReCalcLayExtent();
  return layer;
}

// Layer "shapes" (read back as "shapes.tab") in the scale style mode with the
// remaining object types, a long name and long font and symbol names.
inline TLayer& AddShapesLayer(TMapView& view) {
  TLayer& layer = NewLayer(view, std::string(300, 'n') + ".tab", {{"label", 1, 20, 0}});
  layer.Styles().drawSymb = AddSymb(layer, std::string(200, 's'), 0, 65, 10, 0x00FF00);
  AddObject(layer, FT_FONT_SYMBOL, {{{1, 1}}}, {"font symbol"});
  AddObject(layer, FT_BITMAP_SYMBOL, {{{2, 2}}}, {"bitmap symbol"});
  AddObject(layer, FT_MULTIPOINT, {{{3, 3}, {4, 4}, {5, 5}}}, {"multipoint"});
  AddObject(layer, FT_ARC, {{{10, 10}, {12, 14}, {14, 10}}}, {"arc"});
  AddObject(layer, FT_RECTANGLE, {Square(20, 20, 30, 25)}, {"rectangle"});
  AddObject(layer, FT_ELLIPSE, {Square(40, 20, 50, 25)}, {"ellipse"});
  AddObject(layer, FT_NONE, {}, {"no geometry"});
  TFeatureM& text = AddObject(layer, FT_TEXT, {{{60, 60}}}, {"long font"});
  polvex::TTextM record;
  record.lines = {"one"};
  record.fontName = std::string(150, 'f');
  text.EditExtras().text = record;
  text.box = {60, 60, 70, 64};
  layer.Param().styleMode = polvex::kStyleModeScale;
  layer.ReCalcLayExtent();
  return layer;
}

inline void FillSampleMap(TMapView& view) {
  AddRegionsLayer(view);
  AddShapesLayer(view);
  view.RecalcMapExtent();
}

}  // namespace pv::test
