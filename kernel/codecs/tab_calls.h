#pragma once
// The MapInfo table calls the kernel makes through the "mitab_cdecl.dll"
// library, bound by name. An entry the library lacks stays null; Complete()
// says whether every one the readers and writer need is there.
#include <cstdint>

namespace platform {
class LoadedLibrary;
}

namespace polvex {

struct MitabCalls {
  using Handle = void*;
  using Feature = void*;
  Handle (*open)(const char* fileName) = nullptr;
  Handle (*create)(const char* fileName, const char* mifOrTab, const char* mifProjection, double north,
                   double south, double east, double west) = nullptr;
  void (*close)(Handle table) = nullptr;
  int (*getlasterrorno)() = nullptr;
  int (*get_feature_count)(Handle table) = nullptr;
  int (*next_feature_id)(Handle table, int lastId) = nullptr;
  Feature (*read_feature)(Handle table, int id) = nullptr;
  void (*destroy_feature)(Feature feature) = nullptr;
  Feature (*create_feature)(Handle table, int type) = nullptr;
  int (*write_feature)(Handle table, Feature feature) = nullptr;
  int (*get_type)(Feature feature) = nullptr;
  int (*get_parts)(Feature feature) = nullptr;
  // Optional: without it a collection's parts cannot be told apart.
  int (*get_part_type)(Feature feature, int part) = nullptr;
  int (*get_vertex_count)(Feature feature, int part) = nullptr;
  double (*get_vertex_x)(Feature feature, int part, int vertex) = nullptr;
  double (*get_vertex_y)(Feature feature, int part, int vertex) = nullptr;
  int (*get_vertices)(Feature feature, int part, double* xy, int maxCount) = nullptr;  // optional
  int (*is_interior_ring)(Feature feature, int ring) = nullptr;
  void (*set_points)(Feature feature, int part, int count, double* x, double* y) = nullptr;
  int (*get_pen_color)(Feature feature) = nullptr;
  int (*get_pen_width)(Feature feature) = nullptr;
  int (*get_pen_pattern)(Feature feature) = nullptr;
  void (*set_pen)(Feature feature, int width, int pattern, int color) = nullptr;
  int (*get_brush_fgcolor)(Feature feature) = nullptr;
  int (*get_brush_bgcolor)(Feature feature) = nullptr;
  int (*get_brush_pattern)(Feature feature) = nullptr;
  int (*get_brush_transparent)(Feature feature) = nullptr;
  void (*set_brush)(Feature feature, int fore, int back, int pattern, int transparent) = nullptr;
  const char* (*get_text)(Feature feature) = nullptr;
  void (*set_text)(Feature feature, const char* text) = nullptr;
  const char* (*get_font)(Feature feature) = nullptr;
  void (*set_font)(Feature feature, const char* fontName) = nullptr;
  int (*get_font_style)(Feature feature) = nullptr;
  void (*set_font_style)(Feature feature, int style) = nullptr;
  double (*get_text_angle)(Feature feature) = nullptr;
  double (*get_text_height)(Feature feature) = nullptr;
  double (*get_text_width)(Feature feature) = nullptr;
  int (*get_text_fgcolor)(Feature feature) = nullptr;
  int (*get_text_bgcolor)(Feature feature) = nullptr;
  int (*get_text_justification)(Feature feature) = nullptr;
  int (*get_text_spacing)(Feature feature) = nullptr;
  int (*get_text_linetype)(Feature feature) = nullptr;
  void (*set_text_display)(Feature feature, double angle, double height, double width, int fore, int back,
                           int justification, int spacing, int lineType) = nullptr;
  int (*get_symbol_no)(Feature feature) = nullptr;
  int (*get_symbol_size)(Feature feature) = nullptr;
  int (*get_symbol_color)(Feature feature) = nullptr;
  double (*get_symbol_angle)(Feature feature) = nullptr;
  void (*set_symbol)(Feature feature, int number, int size, int color) = nullptr;
  void (*set_symbol_angle)(Feature feature, double angle) = nullptr;
  int (*get_field_count)(Handle table) = nullptr;
  const char* (*get_field_name)(Handle table, int field) = nullptr;
  int (*get_field_type)(Handle table, int field) = nullptr;
  int (*get_field_width)(Handle table, int field) = nullptr;
  int (*get_field_precision)(Handle table, int field) = nullptr;
  const char* (*get_field_as_string)(Feature feature, int field) = nullptr;
  int (*add_field)(Handle table, const char* name, int type, int width, int precision, int indexed,
                   int unique) = nullptr;
  void (*set_field)(Feature feature, int field, const char* value) = nullptr;
  void* (*get_projinfo)(Handle table) = nullptr;
  int (*set_projinfo)(Handle table, void* projInfo) = nullptr;
  const char* (*get_mif_coordsys)(Handle table) = nullptr;
  // How the table's text was read (kind 0: values of undeclared text read as
  // UTF-8, 1: taken as Windows-1251, 2: letters handed out as '?'); our own
  // library has it, others may not.
  int (*get_text_readings)(Handle table, int kind) = nullptr;

  // Every entry but the optional ones (getlasterrorno, get_text_readings,
  // get_part_type, get_vertices) bound.
  bool Complete() const;
};

// Binds every call by its name ("mitab_c_" + the member's name).
MitabCalls BindMitabCalls(const platform::LoadedLibrary& library);

}  // namespace polvex
