#pragma once
// Copies the fields and objects of one open table into a new one with the
// table library's calls, in the way the kernel writes a layer it has read:
// every style and text call, every field value as text.
#include "shims/mitab/mitab_cdecl.h"

#include <vector>

namespace shim_test {

inline void CopyObject(mitab_feature f, mitab_feature g, int fieldCount) {
  const int type = mitab_c_get_type(f);
  for (int part = 0; part < mitab_c_get_parts(f); ++part) {
    std::vector<double> x, y;
    for (int v = 0; v < mitab_c_get_vertex_count(f, part); ++v) {
      x.push_back(mitab_c_get_vertex_x(f, part, v));
      y.push_back(mitab_c_get_vertex_y(f, part, v));
    }
    // Regions: a negative part number starts another polygon, a positive one adds a hole.
    const int number = type == 7 && part > 0 && !mitab_c_is_interior_ring(f, part) ? -part : part;
    mitab_c_set_points(g, number, static_cast<int>(x.size()), x.data(), y.data());
  }
  mitab_c_set_pen(g, mitab_c_get_pen_width(f), mitab_c_get_pen_pattern(f), mitab_c_get_pen_color(f));
  if (type == 7)
    mitab_c_set_brush(g, mitab_c_get_brush_fgcolor(f), mitab_c_get_brush_bgcolor(f), mitab_c_get_brush_pattern(f),
                      mitab_c_get_brush_transparent(f));
  if (type == 4) {
    mitab_c_set_font_style(g, mitab_c_get_font_style(f));
    mitab_c_set_font(g, mitab_c_get_font(f));
    mitab_c_set_text_display(g, mitab_c_get_text_angle(f), mitab_c_get_text_height(f), mitab_c_get_text_width(f),
                             mitab_c_get_text_fgcolor(f), mitab_c_get_text_bgcolor(f),
                             mitab_c_get_text_justification(f), mitab_c_get_text_spacing(f),
                             mitab_c_get_text_linetype(f));
    mitab_c_set_text(g, mitab_c_get_text(f));
  }
  if (type >= 1 && type <= 3) {
    mitab_c_set_font(g, mitab_c_get_font(f));
    mitab_c_set_font_style(g, mitab_c_get_font_style(f));
    if (type == 2) mitab_c_set_symbol_angle(g, mitab_c_get_symbol_angle(f));
    mitab_c_set_symbol(g, mitab_c_get_symbol_no(f), mitab_c_get_symbol_size(f), mitab_c_get_symbol_color(f));
  }
  for (int k = 0; k < fieldCount; ++k) mitab_c_set_field(g, k, mitab_c_get_field_as_string(f, k));
}

// The number of objects the new table took.
inline int CopyTable(mitab_handle from, mitab_handle to) {
  const int fields = mitab_c_get_field_count(from);
  for (int k = 0; k < fields; ++k)
    mitab_c_add_field(to, mitab_c_get_field_name(from, k), mitab_c_get_field_type(from, k),
                      mitab_c_get_field_width(from, k), mitab_c_get_field_precision(from, k), 0, 0);
  int written = 0;
  for (int id = mitab_c_next_feature_id(from, -1); id != -1; id = mitab_c_next_feature_id(from, id)) {
    mitab_feature f = mitab_c_read_feature(from, id);
    if (!f) continue;
    mitab_feature g = mitab_c_create_feature(to, mitab_c_get_type(f));
    CopyObject(f, g, fields);
    written += mitab_c_write_feature(to, g);
    mitab_c_destroy_feature(g);
    mitab_c_destroy_feature(f);
  }
  return written;
}

}  // namespace shim_test
