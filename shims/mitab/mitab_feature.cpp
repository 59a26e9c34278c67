// Features: reading one apart, making one from the calls and writing it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "mitab_cdecl.h"
#include "mitab_state.h"

using mitab::Feature;
using mitab::Table;

namespace mitab {

namespace {

// "YYYYMMDD" as GDAL reads a date.
std::string DateForGdal(const std::string& value) {
  if (value.size() == 8 && value.find_first_not_of("0123456789") == std::string::npos)
    return value.substr(0, 4) + "/" + value.substr(4, 2) + "/" + value.substr(6, 2);
  return value;
}

// The feature's style taken apart, or copied when the table had the same
// style string before.
void ReadStyle(Table& t, const char* styleString, Style& style) {
  if (!styleString) return;
  if (!t.parsedStyles) t.parsedStyles = std::make_unique<ParsedStyles>();
  auto& known = t.parsedStyles->byText;
  const std::string_view text(styleString);
  if (const auto it = known.find(text); it != known.end()) {
    style = it->second;
    return;
  }
  ParseStyle(styleString, style);
  if (known.size() < ParsedStyles::kMost) known.emplace(text, style);
}

}  // namespace

// GDAL gives a collection only its point's symbol: its region and line get
// the pen and the hollow brush GDAL gives a member that has none.
void GiveMemberDefaults(Style& style) {
  if (!style.hasPen) {
    style.hasPen = true;
    style.penWidth = 1;
    style.penPattern = 2;
    style.penColor = 0;
  }
  if (!style.hasBrush) {
    style.hasBrush = true;
    style.brushFore = 0;
    style.brushBack = 0xFFFFFF;
    style.brushPattern = 1;
    style.brushTransparent = 0;
  }
}

namespace {

bool SetFields(Feature& f) {
  OGRFeatureDefnH defn = OGR_L_GetLayerDefn(f.table->layer);
  for (size_t i = 0; i < f.values.size(); ++i) {
    if (!f.valueSet[i] || static_cast<int>(i) >= OGR_FD_GetFieldCount(defn)) continue;
    const int field = static_cast<int>(i);
    std::string value = f.values[i];
    if (OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, field)) == OFTDate) value = DateForGdal(value);
    if (value.empty())
      OGR_F_SetFieldNull(f.feature, field);
    else
      OGR_F_SetFieldString(f.feature, field, ToUtf8(value).c_str());
  }
  return true;
}

}  // namespace

}  // namespace mitab

extern "C" {

mitab_feature mitab_c_read_feature(mitab_handle handle, int feature_id) {
  auto* t = static_cast<Table*>(handle);
  if (!t || !t->layer) return nullptr;
  OGRFeatureH source = nullptr;
  if (t->pending && OGR_F_GetFID(t->pending) == feature_id) {
    source = t->pending;
    t->pending = nullptr;
  } else {
    // GDAL's reading goes on after the feature read by its number, so a
    // reading under way first reads the rest of its features ahead; GDAL's
    // reading, no longer needed, then starts over, as an interchange file
    // finds a feature only while its reading has not passed the last one.
    if (t->readingStarted) mitab::ReadRestAhead(*t);
    if (t->readToEnd) OGR_L_ResetReading(t->layer);
    source = OGR_L_GetFeature(t->layer, feature_id);
  }
  if (!source) return nullptr;
  auto* f = new Feature;
  f->table = t;
  f->feature = source;
  mitab::ReadStyle(*t, OGR_F_GetStyleString(source), f->style);
  OGRGeometryH g = OGR_F_GetGeometryRef(source);
  f->type = mitab::FeatureTypeOf(g, f->style);
  if (f->type == 11) mitab::GiveMemberDefaults(f->style);
  mitab::SplitGeometry(*f, g);
  return f;
}

mitab_feature mitab_c_create_feature(mitab_handle handle, int feature_type) {
  auto* t = static_cast<Table*>(handle);
  if (!t || !t->writing) return nullptr;
  auto* f = new Feature;
  f->table = t;
  f->type = feature_type;
  f->style.penWidth = 1;
  f->style.penPattern = 2;
  f->style.brushPattern = 2;
  f->style.brushBack = 0xFFFFFF;
  return f;
}

int mitab_c_write_feature(mitab_handle handle, mitab_feature feature) {
  auto* t = static_cast<Table*>(handle);
  auto* f = static_cast<Feature*>(feature);
  mitab::ClearError();
  if (!t || !f || !t->writing || !mitab::EnsureLayer(*t, nullptr)) return 0;
  // GDAL's driver writes a multipoint or a collection as one record per point
  // or member, each with the feature's values: refused rather than copied.
  if (f->type == 10 || f->type == 11) {
    mitab::SetError(1, "a multipoint or a collection cannot be written as one feature");
    return 0;
  }
  if (f->feature) {
    mitab::OwnParts(*f);
    OGR_F_Destroy(f->feature);
  }
  f->feature = OGR_F_Create(OGR_L_GetLayerDefn(t->layer));
  OGRGeometryH g = mitab::BuildGeometry(*f);
  if (g) OGR_F_SetGeometryDirectly(f->feature, g);
  const std::string style = mitab::BuildStyle(f->type, f->style);
  if (!style.empty()) OGR_F_SetStyleString(f->feature, style.c_str());
  mitab::SetFields(*f);
  return OGR_L_CreateFeature(t->layer, f->feature) == OGRERR_NONE ? 1 : 0;
}

void mitab_c_destroy_feature(mitab_feature feature) {
  auto* f = static_cast<Feature*>(feature);
  if (!f) return;
  if (f->feature) OGR_F_Destroy(f->feature);
  delete f;
}

namespace {

// A table's field holds its width and decimals in a byte each; an interchange
// file can declare any number, and GDAL prints a decimal value padded to what
// was declared, so "Decimal (10, 99999999992)" would ask the C library for a
// number gigabytes long.
constexpr int kLargestDeclaration = 255;

bool DeclaredLikeATable(OGRFieldDefnH defn) {
  const int width = OGR_Fld_GetWidth(defn);
  const int decimals = OGR_Fld_GetPrecision(defn);
  return width >= 0 && width <= kLargestDeclaration && decimals >= 0 && decimals <= kLargestDeclaration;
}

std::string WithinTableDeclaration(double value, OGRFieldDefnH defn) {
  const int width = std::clamp(OGR_Fld_GetWidth(defn), 0, kLargestDeclaration);
  const int decimals = std::clamp(OGR_Fld_GetPrecision(defn), 0, kLargestDeclaration);
  char buffer[2 * kLargestDeclaration + 320];  // the widest double printed with the most decimals
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, value);
  return buffer;
}

}  // namespace

const char* mitab_c_get_field_as_string(mitab_feature feature, int field) {
  auto* f = static_cast<Feature*>(feature);
  if (!f || !f->feature || field < 0 || field >= OGR_F_GetFieldCount(f->feature)) return "";
  if (!OGR_F_IsFieldSetAndNotNull(f->feature, field)) return "";
  OGRFieldDefnH defn = OGR_F_GetFieldDefnRef(f->feature, field);
  if (OGR_Fld_GetType(defn) == OFTDate) {
    int y = 0, m = 0, d = 0, h = 0, mi = 0, tz = 0;
    float s = 0;
    OGR_F_GetFieldAsDateTimeEx(f->feature, field, &y, &m, &d, &h, &mi, &s, &tz);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", y, m, d);
    f->text = buffer;
    return f->text.c_str();
  }
  if (OGR_Fld_GetType(defn) == OFTReal && !DeclaredLikeATable(defn)) {
    f->text = WithinTableDeclaration(OGR_F_GetFieldAsDouble(f->feature, field), defn);
    return f->text.c_str();
  }
  const char* value = OGR_F_GetFieldAsString(f->feature, field);
  f->text = mitab::TableText(*f->table, value ? value : "");
  return f->text.c_str();
}

void mitab_c_set_field(mitab_feature feature, int field_index, const char* field_value) {
  auto* f = static_cast<Feature*>(feature);
  if (!f || field_index < 0 || field_index > 4096) return;
  if (static_cast<size_t>(field_index) >= f->values.size()) {
    f->values.resize(field_index + 1);
    f->valueSet.resize(field_index + 1);
  }
  f->values[field_index] = field_value ? field_value : "";
  f->valueSet[field_index] = true;
}

int mitab_c_get_type(mitab_feature feature) {
  auto* f = static_cast<Feature*>(feature);
  return f ? f->type : 0;
}

int mitab_c_get_parts(mitab_feature feature) {
  auto* f = static_cast<Feature*>(feature);
  if (!f) return 0;
  // Points and texts have one part of one vertex; multipoints list their points in one part.
  if (f->type == 10) return f->parts.empty() ? 0 : 1;
  return static_cast<int>(f->parts.size());
}

int mitab_c_get_part_type(mitab_feature feature, int part) {
  auto* f = static_cast<Feature*>(feature);
  if (!f || part < 0 || part >= mitab_c_get_parts(feature)) return 0;
  return f->type == 11 ? f->parts[static_cast<size_t>(part)].member : f->type;
}

namespace {

const mitab::Ring* PartOf(mitab_feature feature, int part) {
  auto* f = static_cast<Feature*>(feature);
  if (!f || part < 0 || part >= static_cast<int>(f->parts.size())) return nullptr;
  return &f->parts[part];
}

// A multipoint's points, gathered into its one part on first use.
[[gnu::noinline]] void GatherMultipoint(Feature& f) {
  mitab::Ring all;
  for (const mitab::Ring& r : f.parts)
    for (size_t i = 0; i < r.Count(); ++i) {
      all.x.push_back(r.X(i));
      all.y.push_back(r.Y(i));
    }
  f.parts.assign(1, std::move(all));
}

// The part with its vertices, a multipoint's gathered first. Asked once for
// every vertex, so the common case takes no call.
inline const mitab::Ring* VerticesOf(mitab_feature feature, int part) {
  auto* f = static_cast<Feature*>(feature);
  if (!f) return nullptr;
  if (f->type == 10 && f->parts.size() > 1) [[unlikely]]
    GatherMultipoint(*f);
  return PartOf(feature, part);
}

inline bool HasVertex(const mitab::Ring* r, int vertex) {
  return r && vertex >= 0 && static_cast<size_t>(vertex) < r->Count();
}

}  // namespace

int mitab_c_get_vertex_count(mitab_feature feature, int part) {
  const mitab::Ring* r = VerticesOf(feature, part);
  return r ? static_cast<int>(r->Count()) : 0;
}

double mitab_c_get_vertex_x(mitab_feature feature, int part, int vertex) {
  const mitab::Ring* r = VerticesOf(feature, part);
  return HasVertex(r, vertex) ? r->X(static_cast<size_t>(vertex)) : 0.0;
}

double mitab_c_get_vertex_y(mitab_feature feature, int part, int vertex) {
  const mitab::Ring* r = VerticesOf(feature, part);
  return HasVertex(r, vertex) ? r->Y(static_cast<size_t>(vertex)) : 0.0;
}

int mitab_c_get_vertices(mitab_feature feature, int part, double* xy, int max_count) {
  const mitab::Ring* r = VerticesOf(feature, part);
  if (!r || !xy || max_count <= 0) return 0;
  return static_cast<int>(r->CopyPairs(xy, static_cast<size_t>(max_count)));
}

int mitab_c_is_interior_ring(mitab_feature feature, int requestedringindex) {
  const mitab::Ring* r = PartOf(feature, requestedringindex);
  return r && r->interior ? 1 : 0;
}

void mitab_c_set_points(mitab_feature feature, int part, int vertex_count, double* x, double* y) {
  auto* f = static_cast<Feature*>(feature);
  if (!f || vertex_count < 0 || (vertex_count > 0 && (!x || !y))) return;
  mitab::Ring ring;
  ring.x.assign(x, x + vertex_count);
  ring.y.assign(y, y + vertex_count);
  // Regions: a positive part number adds a hole to the polygon being built, a
  // negative one starts a new polygon.
  ring.interior = f->type == 7 && part > 0;
  f->parts.push_back(std::move(ring));
}

}  // extern "C"
