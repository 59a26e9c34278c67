/* The MapInfo table calls of the mitab_cdecl library as its C interface
   documents them, with the C calling convention. Handles are opaque; texts
   are Windows-1251; colours are 0xRRGGBB. */
#ifndef MITAB_CDECL_H
#define MITAB_CDECL_H

#ifdef __cplusplus
extern "C" {
#endif

#define MITAB_API __attribute__((visibility("default")))

typedef void* mitab_handle;
typedef void* mitab_feature;
typedef void* mitab_projinfo;

MITAB_API int mitab_c_getlasterrorno(void);
MITAB_API const char* mitab_c_getlasterrormsg(void);

MITAB_API mitab_handle mitab_c_open(const char* filename);
MITAB_API void mitab_c_close(mitab_handle handle);
MITAB_API mitab_handle mitab_c_create(const char* filename, const char* mif_or_tab, const char* mif_projection,
                                      double north, double south, double east, double west);
MITAB_API int mitab_c_add_field(mitab_handle handle, const char* field_name, int field_type, int width,
                                int precision, int indexed, int unique);
MITAB_API int mitab_c_get_feature_count(mitab_handle handle);
MITAB_API int mitab_c_next_feature_id(mitab_handle handle, int last_feature_id);
MITAB_API mitab_feature mitab_c_read_feature(mitab_handle handle, int feature_id);
MITAB_API mitab_feature mitab_c_create_feature(mitab_handle handle, int feature_type);
MITAB_API int mitab_c_write_feature(mitab_handle handle, mitab_feature feature);
MITAB_API void mitab_c_destroy_feature(mitab_feature feature);

MITAB_API int mitab_c_get_field_count(mitab_handle handle);
MITAB_API int mitab_c_get_field_type(mitab_handle handle, int field);
MITAB_API const char* mitab_c_get_field_name(mitab_handle handle, int field);
MITAB_API int mitab_c_get_field_width(mitab_handle handle, int field);
MITAB_API int mitab_c_get_field_precision(mitab_handle handle, int field);
MITAB_API const char* mitab_c_get_field_as_string(mitab_feature feature, int field);
MITAB_API void mitab_c_set_field(mitab_feature feature, int field_index, const char* field_value);

MITAB_API int mitab_c_get_type(mitab_feature feature);
MITAB_API int mitab_c_get_parts(mitab_feature feature);
/* The type of the object a part belongs to: in a collection (type 11) that of
   its member (7 region, 5 polyline, 10 multipoint, whose points are the part's
   vertices); otherwise the feature's own. */
MITAB_API int mitab_c_get_part_type(mitab_feature feature, int part);
MITAB_API int mitab_c_get_vertex_count(mitab_feature feature, int part);
MITAB_API double mitab_c_get_vertex_x(mitab_feature feature, int part, int vertex);
MITAB_API double mitab_c_get_vertex_y(mitab_feature feature, int part, int vertex);
/* The part's vertices, at most max_count of them, into xy as x, y pairs; gives
 * how many were written. One call for a part instead of two for each vertex. */
MITAB_API int mitab_c_get_vertices(mitab_feature feature, int part, double* xy, int max_count);
MITAB_API int mitab_c_is_interior_ring(mitab_feature feature, int requestedringindex);
MITAB_API void mitab_c_set_points(mitab_feature feature, int part, int vertex_count, double* x, double* y);

MITAB_API int mitab_c_get_pen_color(mitab_feature feature);
MITAB_API int mitab_c_get_pen_width(mitab_feature feature);
MITAB_API int mitab_c_get_pen_pattern(mitab_feature feature);
MITAB_API void mitab_c_set_pen(mitab_feature feature, int width, int pattern, int color);
MITAB_API int mitab_c_get_brush_fgcolor(mitab_feature feature);
MITAB_API int mitab_c_get_brush_bgcolor(mitab_feature feature);
MITAB_API int mitab_c_get_brush_pattern(mitab_feature feature);
MITAB_API int mitab_c_get_brush_transparent(mitab_feature feature);
MITAB_API void mitab_c_set_brush(mitab_feature feature, int fg_color, int bg_color, int pattern, int transparent);

MITAB_API const char* mitab_c_get_text(mitab_feature feature);
MITAB_API void mitab_c_set_text(mitab_feature feature, const char* text);
MITAB_API const char* mitab_c_get_font(mitab_feature feature);
MITAB_API void mitab_c_set_font(mitab_feature feature, const char* font_name);
MITAB_API int mitab_c_get_font_style(mitab_feature feature);
MITAB_API void mitab_c_set_font_style(mitab_feature feature, int font_style);
MITAB_API double mitab_c_get_text_angle(mitab_feature feature);
MITAB_API double mitab_c_get_text_height(mitab_feature feature);
MITAB_API double mitab_c_get_text_width(mitab_feature feature);
MITAB_API int mitab_c_get_text_fgcolor(mitab_feature feature);
MITAB_API int mitab_c_get_text_bgcolor(mitab_feature feature);
MITAB_API int mitab_c_get_text_justification(mitab_feature feature);
MITAB_API int mitab_c_get_text_spacing(mitab_feature feature);
MITAB_API int mitab_c_get_text_linetype(mitab_feature feature);
MITAB_API void mitab_c_set_text_display(mitab_feature feature, double angle, double height, double width,
                                        int fg_color, int bg_color, int justification, int spacing,
                                        int linetype);

MITAB_API int mitab_c_get_symbol_no(mitab_feature feature);
MITAB_API int mitab_c_get_symbol_size(mitab_feature feature);
MITAB_API int mitab_c_get_symbol_color(mitab_feature feature);
MITAB_API double mitab_c_get_symbol_angle(mitab_feature feature);
MITAB_API void mitab_c_set_symbol(mitab_feature feature, int symbol_no, int symbol_size, int symbol_color);
MITAB_API void mitab_c_set_symbol_angle(mitab_feature feature, double symbol_angle);

MITAB_API mitab_projinfo mitab_c_get_projinfo(mitab_handle dataset);
MITAB_API int mitab_c_set_projinfo(mitab_handle dataset, mitab_projinfo projinfo);
MITAB_API const char* mitab_c_get_mif_coordsys(mitab_handle dataset);
/* The table's coordinate system as PROJ takes it (WKT2), made from the
   system the library holds: datum shifts included, as GDAL reads them from
   the table. Empty for plain (NonEarth) coordinates and for a null handle.
   The text lasts until the next call for the same table or its closing. */
MITAB_API const char* mitab_c_get_proj_definition(mitab_handle dataset);

/* How the text read so far from a table was taken, by kind: 0 values of
   undeclared text read as UTF-8, 1 values of undeclared text taken as
   Windows-1251, 2 letters Windows-1251 lacks, handed out as '?'. */
#define MITAB_TEXT_UTF8_VALUES 0
#define MITAB_TEXT_CP1251_VALUES 1
#define MITAB_TEXT_LACKING_LETTERS 2
MITAB_API int mitab_c_get_text_readings(mitab_handle dataset, int kind);

#ifdef __cplusplus
}
#endif

#endif
