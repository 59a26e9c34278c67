// The MapInfo table calls bound by name.
#include "kernel/codecs/tab_calls.h"

#include "platform/library_loader.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <type_traits>

namespace polvex {

namespace {

// Applies f to every entry with its name.
template <class Calls, class F>
void ForEachCall(Calls& c, F f) {
  // Each member of MitabCalls is passed with the export name it binds to, "mitab_c_" followed by
  // the member's name. Complete and BindMitabCalls both walk only this list, so a member added to
  // the struct without a line here is never bound and never checked.
  f(c.open, "mitab_c_open");
  f(c.create, "mitab_c_create");
  f(c.close, "mitab_c_close");
  f(c.getlasterrorno, "mitab_c_getlasterrorno");
  f(c.get_feature_count, "mitab_c_get_feature_count");
  f(c.next_feature_id, "mitab_c_next_feature_id");
  f(c.read_feature, "mitab_c_read_feature");
  f(c.destroy_feature, "mitab_c_destroy_feature");
  f(c.create_feature, "mitab_c_create_feature");
  f(c.write_feature, "mitab_c_write_feature");
  f(c.get_type, "mitab_c_get_type");
  f(c.get_parts, "mitab_c_get_parts");
  f(c.get_part_type, "mitab_c_get_part_type");
  f(c.get_vertex_count, "mitab_c_get_vertex_count");
  f(c.get_vertex_x, "mitab_c_get_vertex_x");
  f(c.get_vertex_y, "mitab_c_get_vertex_y");
  f(c.get_vertices, "mitab_c_get_vertices");
  f(c.is_interior_ring, "mitab_c_is_interior_ring");
  f(c.set_points, "mitab_c_set_points");
  f(c.get_pen_color, "mitab_c_get_pen_color");
  f(c.get_pen_width, "mitab_c_get_pen_width");
  f(c.get_pen_pattern, "mitab_c_get_pen_pattern");
  f(c.set_pen, "mitab_c_set_pen");
  f(c.get_brush_fgcolor, "mitab_c_get_brush_fgcolor");
  f(c.get_brush_bgcolor, "mitab_c_get_brush_bgcolor");
  f(c.get_brush_pattern, "mitab_c_get_brush_pattern");
  f(c.get_brush_transparent, "mitab_c_get_brush_transparent");
  f(c.set_brush, "mitab_c_set_brush");
  f(c.get_text, "mitab_c_get_text");
  f(c.set_text, "mitab_c_set_text");
  f(c.get_font, "mitab_c_get_font");
  f(c.set_font, "mitab_c_set_font");
  f(c.get_font_style, "mitab_c_get_font_style");
  f(c.set_font_style, "mitab_c_set_font_style");
  f(c.get_text_angle, "mitab_c_get_text_angle");
  f(c.get_text_height, "mitab_c_get_text_height");
  f(c.get_text_width, "mitab_c_get_text_width");
  f(c.get_text_fgcolor, "mitab_c_get_text_fgcolor");
  f(c.get_text_bgcolor, "mitab_c_get_text_bgcolor");
  f(c.get_text_justification, "mitab_c_get_text_justification");
  f(c.get_text_spacing, "mitab_c_get_text_spacing");
  f(c.get_text_linetype, "mitab_c_get_text_linetype");
  f(c.set_text_display, "mitab_c_set_text_display");
  f(c.get_symbol_no, "mitab_c_get_symbol_no");
  f(c.get_symbol_size, "mitab_c_get_symbol_size");
  f(c.get_symbol_color, "mitab_c_get_symbol_color");
  f(c.get_symbol_angle, "mitab_c_get_symbol_angle");
  f(c.set_symbol, "mitab_c_set_symbol");
  f(c.set_symbol_angle, "mitab_c_set_symbol_angle");
  f(c.get_field_count, "mitab_c_get_field_count");
  f(c.get_field_name, "mitab_c_get_field_name");
  f(c.get_field_type, "mitab_c_get_field_type");
  f(c.get_field_width, "mitab_c_get_field_width");
  f(c.get_field_precision, "mitab_c_get_field_precision");
  f(c.get_field_as_string, "mitab_c_get_field_as_string");
  f(c.add_field, "mitab_c_add_field");
  f(c.set_field, "mitab_c_set_field");
  f(c.get_projinfo, "mitab_c_get_projinfo");
  f(c.set_projinfo, "mitab_c_set_projinfo");
  f(c.get_mif_coordsys, "mitab_c_get_mif_coordsys");
  f(c.get_text_readings, "mitab_c_get_text_readings");
}

}  // namespace

// Starts true and turns false at the first null entry that is not one of the four optional names.
// A null optional entry leaves the answer unchanged, so callers still test those pointers before
// calling them.
bool MitabCalls::Complete() const {
  bool all = true;
  // Called on *this, so each entry arrives as a copy of a const pointer and nothing is written.
  ForEachCall(*this, [&](auto entry, const char* name) {
    const std::string_view optional[] = {"mitab_c_getlasterrorno", "mitab_c_get_text_readings",
                                         "mitab_c_get_part_type", "mitab_c_get_vertices"};
    // The names are compared as text: std::find compares each string_view with the characters of
    // the name, not with its address.
    if (!entry && std::find(std::begin(optional), std::end(optional), name) == std::end(optional)) all = false;
  });
  return all;
}

// Starts from a MitabCalls whose members are all null and asks the library for each export name in
// turn. The struct comes back whole whatever was found, so Complete() is the check before use.
MitabCalls BindMitabCalls(const platform::LoadedLibrary& library) {
  MitabCalls calls;
  ForEachCall(calls, [&](auto& entry, const char* name) {
    // The lambda takes the member by reference, so decltype(entry) is a reference type;
    // remove_reference_t gives the plain function-pointer type for Function<>, and the assignment
    // lands in calls.
    entry = library.Function<std::remove_reference_t<decltype(entry)>>(name);
  });
  return calls;
}

}  // namespace polvex
