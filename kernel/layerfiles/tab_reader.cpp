// MapInfo tables read into layers: projection, fields, and every feature as an
// object with its parts, styles, text and values.
#include "kernel/layerfiles/tab_reader.h"

#include "kernel/codecs/file_field_indices.h"
#include "kernel/layerfiles/tab_projection.h"
#include "kernel/layerfiles/tab_text_report.h"
#include "kernel/model/projection/layer_projection.h"
#include "kernel/codecs/tab_text_escape.h"
#include "kernel/model/styles/colors.h"
#include "kernel/model/layer/format_services.h"
#include "kernel/model/drawing/labels.h"
#include "kernel/layerfiles/table_file_sets.h"
#include "kernel/layerfiles/unfinished_save.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/damaged_file.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

namespace {

constexpr int32_t kMaxTabFields = 256;
// The library's type of a feature made of several kinds of objects.
constexpr int32_t kCollectionType = 11;

uint32_t WinColor(int mapInfoColor) { return SwapRedBlue(static_cast<uint32_t>(mapInfoColor)); }

std::string TextOf(const char* text) { return text ? text : ""; }

// What a table's reading had to read otherwise than the table holds it, said
// once for the table.
struct TReadNotes {
  int collections = 0;     // read as an object per kind of member
  int mappedPatterns = 0;  // brushes of fill patterns 9 to 11

  // The message for the table (Windows-1251, like its name); empty when
  // everything was read as it stands.
  std::string Text(const std::string& fileName) const {
    std::string text;
    if (collections > 0)
      text += platform::Utf8ToCp1251("Коллекции прочитаны как отдельные объекты по видам (области, линии, точки) "
                                     "с одними и теми же значениями: ") +
              std::to_string(collections);
    if (mappedPatterns > 0)
      text += (text.empty() ? "" : "\n") +
              platform::Utf8ToCp1251("Штриховки 9, 10 и 11 прочитаны как похожие на них 5, 7 и 8: ") +
              std::to_string(mappedPatterns);
    return text.empty() ? text : text + platform::Utf8ToCp1251(" в ") + fileName;
  }
};

// MapInfo's fill patterns that the kernel's brushes draw, and write back, as
// the hatches of patterns 5, 7 and 8.
bool IsMappedPattern(int pattern) { return pattern >= 9 && pattern <= 11; }

std::vector<field_DB_struct> TableFields(const MitabCalls& mitab, MitabCalls::Handle table) {
  std::vector<field_DB_struct> fields(static_cast<size_t>(std::max(0, mitab.get_field_count(table))));
  for (size_t i = 0; i < fields.size(); ++i) {
    const int n = static_cast<int>(i);
    field_DB_struct& f = fields[i];
    f.name = TextOf(mitab.get_field_name(table, n));
    f.type = mitab.get_field_type(table, n);
    if (f.type == 1 || f.type == 4) f.width = mitab.get_field_width(table, n);
    if (f.type == 4) f.decimals = mitab.get_field_precision(table, n);
  }
  return fields;
}

// A part's `count` vertices into `points`, every one written (in one call
// where the library has it); their box.
TRectD ReadVertices(const MitabCalls& mitab, MitabCalls::Feature feature, int p, TPointD* points, int count) {
  static_assert(sizeof(TPointD) == 2 * sizeof(double));
  const bool bulk =
      count > 0 && mitab.get_vertices && mitab.get_vertices(feature, p, reinterpret_cast<double*>(points), count) == count;
  TRectD box = EmptyRectD();
  for (int v = 0; v < count; ++v) {
    if (!bulk) points[v] = {mitab.get_vertex_x(feature, p, v), mitab.get_vertex_y(feature, p, v)};
    WidenRectD(box, points[v].x, points[v].y);
  }
  return box;
}

// The given parts of a feature (all of them when none are given) with their
// boxes; area rings closed.
void ReadParts(TLayer& layer, const MitabCalls& mitab, MitabCalls::Feature feature, TFeatureM& object,
               const std::vector<int>* chosen = nullptr) {
  const int parts = chosen ? static_cast<int>(chosen->size()) : mitab.get_parts(feature);
  object.parts.resize(static_cast<size_t>(std::max(0, parts)));
  for (int i = 0; i < parts; ++i) {
    const int p = chosen ? (*chosen)[static_cast<size_t>(i)] : i;
    TPartM& part = object.parts[static_cast<size_t>(i)];
    const int count = std::max(0, mitab.get_vertex_count(feature, p));
    part.hole = mitab.is_interior_ring(feature, p) ? 1 : 0;
    TPointD* points = part.points.resize_for_overwrite(static_cast<size_t>(count));
    layer.Bounds().partBox = ReadVertices(mitab, feature, p, points, count);
    if (IsAreaType(object.type) && count > 0 &&
        (part.points.back().x != part.points.front().x || part.points.back().y != part.points.front().y))
      part.points.push_back(part.points.front());
    part.box = layer.Bounds().partBox;
  }
}

void ReadText(TLayer& layer, const MitabCalls& mitab, MitabCalls::Feature feature, TFeatureM& object) {
  TTextM text;
  SetStringsFromEscapedText(text.lines, TextOf(mitab.get_text(feature)));
  text.fontName = TextOf(mitab.get_font(feature));
  text.style = static_cast<uint32_t>(mitab.get_font_style(feature));
  text.angle = mitab.get_text_angle(feature);
  text.height = mitab.get_text_height(feature);
  text.width = mitab.get_text_width(feature);
  text.color = WinColor(mitab.get_text_fgcolor(feature));
  text.bgColor = WinColor(mitab.get_text_bgcolor(feature));
  text.justification = mitab.get_text_justification(feature);
  text.spacing = mitab.get_text_spacing(feature);
  text.lineType = mitab.get_text_linetype(feature);
  text.transparent = mitab.get_brush_transparent(feature);
  if (!object.parts.empty() && !object.parts.back().points.empty()) {
    const TPointD last = object.parts.back().points.back();
    WidenRectD(layer.Bounds().extent, last.x + text.width, last.y + text.height);
    WidenRectD(layer.Bounds().partBox, last.x + text.width, last.y + text.height);
    object.parts.back().box = layer.Bounds().partBox;
    object.box = layer.Bounds().partBox;
  }
  object.EditExtras().text = std::move(text);
}

void ReadSymbol(TLayer& layer, const MitabCalls& mitab, MitabCalls::Feature feature, TFeatureM& object) {
  const std::string font = object.type == FT_SYMBOL ? kMapInfoSymbolSetName : TextOf(mitab.get_font(feature));
  const uint32_t style = static_cast<uint32_t>(mitab.get_font_style(feature));
  object.extras.Set(&TFeatureExtras::symbolAngle,
                    object.type == FT_FONT_SYMBOL ? mitab.get_symbol_angle(feature) : 0.0);
  object.symb = AddSymb(layer, font, style, mitab.get_symbol_no(feature), mitab.get_symbol_size(feature),
                              WinColor(mitab.get_symbol_color(feature)));
  SetDrawRecord(layer, object, TStyleKind::Symb, GetSymbBmpId(layer, object.symb));
  SetSelectionSymbol(layer, object, layer.Styles().defSelSymb);
  if (!object.parts.empty()) object.box = object.parts.front().box;
}

void ReadStyles(TLayer& layer, const MitabCalls& mitab, MitabCalls::Feature feature, TFeatureM& object,
                TReadNotes& notes) {
  object.pen = AddPen(layer, WinColor(mitab.get_pen_color(feature)),
                            static_cast<uint32_t>(mitab.get_pen_pattern(feature)), mitab.get_pen_width(feature));
  SetDrawRecord(layer, object, TStyleKind::Pen, GetPenBmpId(layer, object.pen));
  if (IsAreaType(object.type)) {
    const int pattern = mitab.get_brush_pattern(feature);
    notes.mappedPatterns += IsMappedPattern(pattern) ? 1 : 0;
    object.brush = AddBrush(layer, WinColor(mitab.get_brush_fgcolor(feature)),
                                  WinColor(mitab.get_brush_bgcolor(feature)),
                                  BrushPatternToStyle(pattern),
                                  mitab.get_brush_transparent(feature));
    SetDrawRecord(layer, object, TStyleKind::Brush, GetBrushBmpId(layer, object.brush));
    SetSelectionPen(layer, object, layer.Styles().areaSelPen);
  }
  if (object.type == FT_TEXT) ReadText(layer, mitab, feature, object);
  if (IsPointType(object.type) || object.type == FT_MULTIPOINT) ReadSymbol(layer, mitab, feature, object);
}

// An object whose parts are read: its box, the layer's extent and counts, its
// styles and values; appended to the layer.
void FinishObject(TLayer& layer, const MitabCalls& mitab, MitabCalls::Feature feature,
                  const std::vector<int32_t>& fieldIndices, std::unique_ptr<TFeatureM> object, TReadNotes& notes) {
  UpdateMaxParts(layer, object->partCount());
  TRectD box = EmptyRectD();
  for (const TPartM& part : object->parts) WidenRectD(box, part.box);
  if (object->type >= FT_POLYLINE && object->type <= FT_ELLIPSE) {
    UpdateMaxVertices(layer, object->vertexCount());
    object->box = box;
  } else if (object->type > 0) {
    UpdateMaxVertices(layer, 5);
  }
  if (!object->parts.empty()) WidenRectD(layer.Bounds().extent, box);
  ReadStyles(layer, mitab, feature, *object, notes);
  object->values.reserve(fieldIndices.size());
  for (const int32_t index : fieldIndices) object->values.push_back(TextOf(mitab.get_field_as_string(feature, index)));
  layer.AppendObject(std::move(object));
}

// A collection's members, each kind an object of its own with the
// collection's values: its regions, its lines, and its points (a point
// object for one point, a multipoint for more).
void ReadCollection(TLayer& layer, const MitabCalls& mitab, MitabCalls::Feature feature,
                    const std::vector<int32_t>& fieldIndices, TReadNotes& notes) {
  std::vector<int> regions, lines, points;
  size_t pointCount = 0;
  const int parts = mitab.get_parts(feature);
  for (int p = 0; p < parts; ++p) {
    const int member = mitab.get_part_type(feature, p);
    if (IsAreaType(member)) regions.push_back(p);
    if (member == FT_POLYLINE) lines.push_back(p);
    if (member != FT_MULTIPOINT) continue;
    const int count = mitab.get_vertex_count(feature, p);
    if (count > 0) {
      points.push_back(p);
      pointCount += static_cast<size_t>(count);
    }
  }
  const std::pair<int32_t, const std::vector<int>*> members[] = {
      {FT_REGION, &regions}, {FT_POLYLINE, &lines}, {pointCount == 1 ? FT_SYMBOL : FT_MULTIPOINT, &points}};
  for (const auto& [type, parts] : members) {
    if (parts->empty()) continue;
    auto object = std::make_unique<TFeatureM>();
    layer.InitNewFeature(*object);
    object->type = type;
    ReadParts(layer, mitab, feature, *object, parts);
    FinishObject(layer, mitab, feature, fieldIndices, std::move(object), notes);
  }
  ++notes.collections;
}

// Reads one feature into objects.
void ReadObject(TLayer& layer, const MitabCalls& mitab, MitabCalls::Feature feature,
                const std::vector<int32_t>& fieldIndices, TReadNotes& notes) {
  const int32_t type = mitab.get_type(feature);
  if (type == kCollectionType && mitab.get_part_type) {
    ReadCollection(layer, mitab, feature, fieldIndices, notes);
    return;
  }
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = type == kCollectionType ? FT_NONE : type;
  if (object->type > 0) ReadParts(layer, mitab, feature, *object);
  FinishObject(layer, mitab, feature, fieldIndices, std::move(object), notes);
}

// Closes the table when the reading ends, however it ends.
struct OpenTable {
  const MitabCalls& mitab;
  MitabCalls::Handle handle;
  ~OpenTable() {
    if (handle) mitab.close(handle);
  }
};

}  // namespace

int32_t ReadTabObjects(TLayer& layer, const MitabCalls& mitab, MitabCalls::Handle table,
                       const std::vector<int32_t>& fieldIndices) {
  if (GetFieldCount(layer) > kMaxTabFields) {
    platform::ShowMessageBox(QStringLiteral("Error"),
                             QString::fromUtf8("Кол-во атрибутивных полей не должно превышать 256"));
    return 0;
  }
  // The object list grows as the features come, without asking the table's
  // count first: the library counts a table only by reading every feature,
  // and would then hold all of them at once instead of one at a time.
  layer.Bounds().maxVertexCount = 0;
  layer.Bounds().maxPartCount = 0;
  // The library notes a failed read of the table's files since the table was
  // opened (a .MAP or .DAT cut short) and ends the features there: the table
  // is damaged.
  bool damaged = false;
  TReadNotes notes;
  for (int id = mitab.next_feature_id(table, -1); id != -1; id = mitab.next_feature_id(table, id)) {
    MitabCalls::Feature feature = mitab.read_feature(table, id);
    if (!feature) {
      damaged = true;
      continue;
    }
    ReadObject(layer, mitab, feature, fieldIndices, notes);
    mitab.destroy_feature(feature);
  }
  if (mitab.getlasterrorno && mitab.getlasterrorno() != 0) damaged = true;
  CalcLabelSizes(layer);
  ReadLabelPos(layer);
  if (damaged) layer.ShowError(DamagedFileText(layer.Source().name), "Error", platform::MB_OK);
  if (const std::string text = notes.Text(layer.Source().name); !text.empty())
    layer.ShowError(text, "Error", platform::MB_OK);
  return static_cast<int32_t>(layer.Content().objects.size());
}

bool ReadTabLayer(TLayer& layer) {
  const MitabCalls* mitab = ViewMitabCalls(layer.View());
  if (!mitab || !mitab->Complete()) return false;
  SettledTable settled(layer, layer.Source().name, MapInfoSetOf(layer.Source().name));  // a save under way or left
  OpenTable table{*mitab, mitab->open(settled.Name().c_str())};
  settled.Opened();
  if (!table.handle) return false;
  ReadTabProjInfo(layer, *mitab, table.handle);
  TabProjToProjInfo(layer);
  // The table's own system is the one the layer is written back in, into
  // whichever projection its objects are converted meanwhile.
  InitWorkProj(layer);
  const std::vector<field_DB_struct> fileFields = TableFields(*mitab, table.handle);
  const std::vector<int32_t>* selection = ViewFieldSelection(layer.View());
  AdoptFileFieldDefs(layer, fileFields, selection);
  layer.Cursor().cursor = 0;
  ReadTabObjects(layer, *mitab, table.handle,
                 FileFieldIndices(selection, static_cast<int32_t>(fileFields.size())));
  ReportTableText(layer, *mitab, table.handle);
  return true;
}

}  // namespace polvex
