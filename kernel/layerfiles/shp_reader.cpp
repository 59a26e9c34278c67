// Shapes and records of a shapefile, and the records of a dBASE table, read
// into a layer's objects. Files are opened read-only; a table's text is
// turned from its own code page into Windows-1251; records marked deleted in
// the .dbf are passed over with their shapes. A count in a header is
// believed only as far as the file's bytes bear it out; a file cut short is
// reported damaged once, and a shape the library cannot read leaves its record
// as an object without geometry, named in that report. Shapes of the Z and M
// types are left out and counted in a message of their own.
#include "kernel/layerfiles/shp_reader.h"

#include "kernel/layerfiles/shp_read_report.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kernel/codecs/dbf_text_code_page.h"
#include "kernel/codecs/dbf_undeclared_text.h"
#include "kernel/codecs/file_field_indices.h"
#include "kernel/codecs/shp_file_sizes.h"
#include "kernel/codecs/shp_calls.h"
#include "kernel/codecs/shp_number_text.h"
#include "kernel/codecs/shp_read_files.h"
#include "kernel/model/layer/format_services.h"
#include "kernel/layerfiles/table_file_sets.h"
#include "kernel/layerfiles/unfinished_save.h"
#include "kernel/model/layer.h"
#include "kernel/model/layer/damaged_file.h"
#include "kernel/model/objects/layer_fields.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/objects/part_boxes.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// Closes what was opened when the reading ends, however it ends.
struct ShpFiles {
  const ShapelibCalls& calls;
  SHPHandle shp = nullptr;
  DBFHandle dbf = nullptr;
  ~ShpFiles() {
    if (dbf) calls.DBFClose(dbf);
    if (shp) calls.SHPClose(shp);
  }
};

// An open .dbf with what its bytes hold and the code page of its text.
struct DbfTable {
  DbfTable(const ShapelibCalls& calls, ShpFiles& files, const std::string& utf8Name)
      : facts(ReadDbfFileFacts(utf8Name)), text(DbfTextCodePage(facts)) {
    if (facts.found) files.dbf = OpenDbfForReading(calls, facts.path);
    handle = files.dbf;
    if (handle)
      records = static_cast<int>(std::min<int64_t>(std::max(0, calls.DBFGetRecordCount(handle)), facts.heldRecords));
  }
  // True when record `record` is marked deleted.
  bool Deleted(const ShapelibCalls& calls, int record) const {
    return handle && record < records && calls.DBFIsRecordDeleted(handle, record);
  }
  // True when the header declares records the file does not hold.
  bool CutShort(const ShapelibCalls& calls) const {
    return handle && records < calls.DBFGetRecordCount(handle);
  }

  DbfFileFacts facts;
  DbfTextDecoder text;
  DBFHandle handle = nullptr;
  // The records that can be read.
  int records = 0;
};

struct ShapeGuard {
  const ShapelibCalls& calls;
  SHPObject* shape;
  ~ShapeGuard() {
    if (shape) calls.SHPDestroyObject(shape);
  }
};

// Which .dbf field each layer field reads, and the layer field's type.
struct FieldSource {
  int32_t index;
  int32_t layerType;
};

std::vector<FieldSource> FieldSources(const TLayer& layer, const ShapelibCalls& calls, DBFHandle dbf) {
  std::vector<FieldSource> sources;
  if (!dbf) return sources;
  const int count = calls.DBFGetFieldCount(dbf);
  for (const int32_t index : FileFieldIndices(ViewFieldSelection(layer.View()), count)) {
    if (sources.size() == layer.Content().fields.size()) break;
    sources.push_back({index, layer.Content().fields[sources.size()].type});
  }
  return sources;
}

// The field definitions of an open .dbf.
std::vector<field_DB_struct> DbfFieldDefs(const ShapelibCalls& calls, const DbfTable& table) {
  std::vector<field_DB_struct> fields;
  const int count = table.handle ? calls.DBFGetFieldCount(table.handle) : 0;
  for (int i = 0; i < count; ++i) {
    char name[XBASE_FLDNAME_LEN_READ + 1] = {};
    int width = 0, decimals = 0;
    const DBFFieldType type = calls.DBFGetFieldInfo(table.handle, i, name, &width, &decimals);
    fields.push_back(DbfFieldDef(table.text.ToCp1251(name), type, width, decimals));
  }
  return fields;
}

std::vector<std::string> RecordValues(const ShapelibCalls& calls, const DbfTable& table, int record,
                                      const std::vector<FieldSource>& sources, size_t fieldCount) {
  std::vector<std::string> values(fieldCount);
  DBFHandle dbf = table.handle;
  if (!dbf || record >= table.records) return values;
  const char separator = platform::DecimalSeparator();
  for (size_t j = 0; j < sources.size(); ++j) {
    const FieldSource& s = sources[j];
    // A null number (blanks, or the '*' that GDAL and the library write)
    // is an empty value, not 0.
    const bool number = s.layerType == 2 || s.layerType == 4 || s.layerType == 5;
    if (number && calls.DBFIsAttributeNULL(dbf, record, s.index)) continue;
    switch (s.layerType) {
      case 2:
        values[j] = std::to_string(calls.DBFReadIntegerAttribute(dbf, record, s.index));
        break;
      case 1:
        if (const char* text = calls.DBFReadStringAttribute(dbf, record, s.index))
          values[j] = table.text.ToCp1251(text);
        break;
      case 4:
      case 5:
        // The field's text, its blanks trimmed by the library.
        values[j] = DbfNumberText(calls.DBFReadStringAttribute(dbf, record, s.index), separator);
        break;
      case 6:
        values[j] = DbfDateText(calls.DBFReadStringAttribute(dbf, record, s.index));
        break;
      case 7:
        if (const char* text = calls.DBFReadStringAttribute(dbf, record, s.index)) values[j] = text;
        break;
      default:
        break;
    }
  }
  return values;
}

int32_t ObjectTypeOfShape(int shapeType) {
  switch (shapeType) {
    case SHPT_POINT:
      return FT_SYMBOL;
    case SHPT_ARC:
      return FT_POLYLINE;
    case SHPT_POLYGON:
      return FT_REGION;
    case SHPT_MULTIPOINT:
      return FT_MULTIPOINT;
    default:
      return FT_NONE;
  }
}

// The types a layer holds: null shapes, Point, PolyLine, Polygon and
// MultiPoint; the Z and M types, MultiPatch and unknown types are left out.
bool IsReadShapeType(int type) {
  return type == SHPT_NULL || ObjectTypeOfShape(type) != FT_NONE;
}

// The types of the shapefile format, read or not.
bool IsShapefileType(int type) {
  switch (type) {
    case SHPT_NULL: case SHPT_POINT: case SHPT_ARC: case SHPT_POLYGON: case SHPT_MULTIPOINT:
    case SHPT_POINTZ: case SHPT_ARCZ: case SHPT_POLYGONZ: case SHPT_MULTIPOINTZ:
    case SHPT_POINTM: case SHPT_ARCM: case SHPT_POLYGONM: case SHPT_MULTIPOINTM: case SHPT_MULTIPATCH:
      return true;
    default:
      return false;
  }
}

bool Meets(const SHPObject& shape, const TRectD& r) {
  return shape.dfXMin <= r.xmax && shape.dfXMax >= r.xmin && shape.dfYMin <= r.ymax && shape.dfYMax >= r.ymin;
}

void ReadShapeParts(TLayer& layer, const SHPObject& shape, TFeatureM& object) {
  const int parts = std::max(1, shape.nParts);
  object.parts.resize(static_cast<size_t>(parts));
  for (int k = 0; k < parts; ++k) {
    const int start = std::clamp(shape.nParts > 0 ? shape.panPartStart[k] : 0, 0, shape.nVertices);
    const int end = std::min(k + 1 < shape.nParts ? shape.panPartStart[k + 1] : shape.nVertices, shape.nVertices);
    std::vector<TPointD> points(static_cast<size_t>(std::max(0, end - start)));
    TRectD box = EmptyRectD();
    const double* xs = shape.padfX + start;
    const double* ys = shape.padfY + start;
    for (size_t i = 0; i < points.size(); ++i) {
      points[i] = {xs[i], ys[i]};
      box.xmin = std::min(box.xmin, xs[i]);
      box.xmax = std::max(box.xmax, xs[i]);
      box.ymin = std::min(box.ymin, ys[i]);
      box.ymax = std::max(box.ymax, ys[i]);
    }
    TPartM& part = object.parts[k];
    part.points = std::move(points);
    part.box = box;
    layer.Bounds().partBox = box;
  }
}

void ApplyDefaultStyles(TLayer& layer, TFeatureM& object) {
  object.pen = layer.Styles().drawPen;
  SetDrawRecord(layer, object, TStyleKind::Pen, GetPenBmpId(layer, object.pen));
  if (IsAreaType(object.type)) {
    object.brush = layer.Styles().drawBrush;
    SetDrawRecord(layer, object, TStyleKind::Brush, GetBrushBmpId(layer, object.brush));
    SetSelectionPen(layer, object, layer.Styles().areaSelPen);
  }
  const bool point = object.type == FT_SYMBOL;
  if (point) object.type = layer.Styles().drawSymbKind;
  // A multipoint takes the symbol too; its box stays that of its points.
  if (point || object.type == FT_MULTIPOINT) {
    object.symb = layer.Styles().defSymb;
    SetDrawRecord(layer, object, TStyleKind::Symb, GetSymbBmpId(layer, object.symb));
    SetSelectionSymbol(layer, object, layer.Styles().defSelSymb);
  }
  if (point) {
    const TRectD box = GetSymbolRect(layer, object);
    if (!object.parts.empty()) object.parts.front().box = box;
    object.box = box;
    WidenRectD(layer.Bounds().extent, box);
  }
}

void ReadShape(TLayer& layer, const SHPObject& shape, std::vector<std::string> values) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  object->type = ObjectTypeOfShape(shape.nSHPType);
  object->uiId = shape.nShapeId;
  ReadShapeParts(layer, shape, *object);
  UpdateMaxParts(layer, object->partCount());
  TRectD box = EmptyRectD();
  for (const TPartM& part : object->parts) WidenRectD(box, part.box);
  if (object->type == FT_SYMBOL) {
    UpdateMaxVertices(layer, 5);
  } else {
    UpdateMaxVertices(layer, object->vertexCount());
    object->box = box;
  }
  WidenRectD(layer.Bounds().extent, box);
  ApplyDefaultStyles(layer, *object);
  object->values = std::move(values);
  layer.AppendObject(std::move(object));
}

// A record without geometry: a .dbf row, or a shape of the null type or one
// that could not be read, which keeps its place and its values; drawing and
// hit tests pass it by.
void AppendRecordObject(TLayer& layer, std::vector<std::string> values, int32_t recordId) {
  auto object = std::make_unique<TFeatureM>();
  layer.InitNewFeature(*object);
  if (recordId >= 0) {
    object->uiId = recordId;
    object->box = EmptyRectD();  // a shape without geometry lies nowhere
  }
  UpdateMaxParts(layer, 0);
  UpdateMaxVertices(layer, 0);
  object->values = std::move(values);
  layer.AppendObject(std::move(object));
}

}  // namespace

int ReadShpObjects(TLayer& layer, const TRectD& filter, bool reuse) {
  const ShapelibCalls* calls = ViewShapelibCalls(layer.View());
  if (!calls || !calls->CanRead()) return 0;
  ShpFiles files{*calls};
  SettledTable settled(layer, layer.Source().name, ShapefileSetExtensions());
  const std::string& name = settled.Path();
  files.shp = OpenShpForReading(*calls, name);
  if (!files.shp) return 0;
  const DbfTable table(*calls, files, name);
  const bool indexCutShort = ShxCutShort(name);
  settled.Opened();
  // A new layer takes its fields from the .dbf its values come from.
  if (!reuse) AdoptFileFieldDefs(layer, DbfFieldDefs(*calls, table), ViewFieldSelection(layer.View()));
  const bool filtered = filter.xmin < filter.xmax && filter.ymin < filter.ymax;
  const std::vector<FieldSource> sources = FieldSources(layer, *calls, files.dbf);
  int count = 0;
  int fileType = 0;
  calls->SHPGetInfo(files.shp, &count, &fileType, nullptr, nullptr);
  if (!reuse) {
    layer.Bounds().maxVertexCount = 0;
    layer.Bounds().maxPartCount = 0;
  }
  // The count is that of the index, which the library has read whole.
  layer.Content().objects.reserve(layer.Content().objects.size() + static_cast<size_t>(std::max(0, count)));
  TShpReadReport report;
  for (int i = 0; i < count; ++i) {
    ShapeGuard shape{*calls, calls->SHPReadObject(files.shp, i)};
    // A shape of a type no shapefile holds (what a torn file gives) is one
    // the library could not read, not a type left out.
    if (shape.shape && !IsShapefileType(shape.shape->nSHPType)) calls->SHPDestroyObject(std::exchange(shape.shape, nullptr));
    const int type = shape.shape ? shape.shape->nSHPType : SHPT_NULL;
    // A shape outside the rectangle that limits the reading is passed by
    // without a look at its record.
    const bool outside = filtered && shape.shape && IsReadShapeType(type) &&
                         (type == SHPT_NULL || !Meets(*shape.shape, filter));
    if (outside || table.Deleted(*calls, i)) continue;
    // A shape that breaks, or lies past the end of a .shp cut short, keeps
    // its record without geometry (unless a rectangle limits the reading).
    if (!shape.shape) report.Unreadable(i);
    if (shape.shape && !IsReadShapeType(type)) {
      report.LeftOut(type);
      continue;
    }
    if (filtered && (type == SHPT_NULL || !Meets(*shape.shape, filter))) continue;
    std::vector<std::string> values = RecordValues(*calls, table, i, sources, layer.Content().fields.size());
    if (type == SHPT_NULL)
      AppendRecordObject(layer, std::move(values), shape.shape ? shape.shape->nShapeId : i);
    else
      ReadShape(layer, *shape.shape, std::move(values));
  }
  if (HoldsNoPoint(layer.Bounds().extent)) layer.Bounds().extentEmpty = 1;
  if (indexCutShort || report.HasUnreadable())
    layer.ShowError(DamagedFileText(layer.Source().name) + report.UnreadableText(), "Error", platform::MB_OK);
  else if (table.CutShort(*calls))
    layer.ShowError(DamagedFileText(platform::Utf8ToCp1251(table.facts.path)), "Error", platform::MB_OK);
  if (const std::string leftOut = report.LeftOutText(layer.Source().name); !leftOut.empty())
    layer.ShowError(leftOut, "Error", platform::MB_OK);
  return 1;
}

int ReadDbfAttributes(TLayer& layer) {
  const ShapelibCalls* calls = ViewShapelibCalls(layer.View());
  if (!calls || !calls->CanRead()) return 0;
  ShpFiles files{*calls};
  SettledTable settled(layer, layer.Source().name, ShapefileSetExtensions());
  const DbfTable table(*calls, files, settled.Path());
  settled.Opened();
  if (!files.dbf) return 0;
  AdoptFileFieldDefs(layer, DbfFieldDefs(*calls, table), ViewFieldSelection(layer.View()));
  const std::vector<FieldSource> sources = FieldSources(layer, *calls, files.dbf);
  layer.Content().objects.reserve(layer.Content().objects.size() + static_cast<size_t>(table.records));
  for (int i = 0; i < table.records; ++i)
    if (!table.Deleted(*calls, i))
      AppendRecordObject(layer, RecordValues(*calls, table, i, sources, layer.Content().fields.size()), -1);
  layer.Bounds().extentEmpty = 1;
  if (table.CutShort(*calls)) layer.ShowError(DamagedFileText(layer.Source().name), "Error", platform::MB_OK);
  return 1;
}

void ReadDbfFieldDefs(TLayer& layer) {
  std::vector<field_DB_struct> fields;
  const ShapelibCalls* calls = ViewShapelibCalls(layer.View());
  if (calls && calls->CanRead()) {
    // A write killed in its commit is settled before the fields are taken.
    SettledTable settled(layer, layer.Source().name, ShapefileSetExtensions());
    ShpFiles files{*calls};
    fields = DbfFieldDefs(*calls, DbfTable(*calls, files, settled.Path()));
  }
  AdoptFileFieldDefs(layer, fields, ViewFieldSelection(layer.View()));
}

}  // namespace polvex
