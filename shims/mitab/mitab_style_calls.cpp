// The pen, brush, symbol and text calls on a feature.
#include <string>

#include "mitab_cdecl.h"
#include "mitab_state.h"

using mitab::Feature;

namespace {

// Every getter and setter below reaches the style through here, so a null feature makes each
// getter return 0 or "" and each setter do nothing.
mitab::Style* StyleOf(mitab_feature feature) {
  auto* f = static_cast<Feature*>(feature);
  return f ? &f->style : nullptr;
}

// Line breaks become the two characters backslash n, and back.
std::string Escaped(const std::string& text) {
  // Carriage returns are dropped rather than escaped, so "a\r\nb" and "a\nb" both come out as the
  // four characters a, backslash, n, b.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c != '\r') out += c;
  }
  return out;
}

std::string Unescaped(const std::string& text) {
  std::string out;
  // Only a backslash directly followed by n turns back into a line break; a lone backslash, or one
  // at the very end, is copied as it is, so "a\\nb" becomes "a", line break, "b".
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The returned pointer points into the feature's single text buffer, so it stays valid only until
// the next get_text or get_font on the same feature. With a table, the string goes through
// TableText, which leaves plain ASCII untouched and converts text for a UTF-8 table back to
// Windows-1251.
const char* Hand(mitab_feature feature, std::string text) {
  auto* f = static_cast<Feature*>(feature);
  if (!f) return "";
  f->text = f->table ? mitab::TableText(*f->table, text) : std::move(text);
  return f->text.c_str();
}

// Callers pass Windows-1251, and the style holds UTF-8. A null text or a null feature gives an
// empty string, so setting a null text clears the stored value rather than keeping it.
std::string Taken(mitab_feature feature, const char* text) {
  auto* f = static_cast<Feature*>(feature);
  return text && f ? mitab::ToUtf8(text) : std::string();
}

}  // namespace

extern "C" {

int mitab_c_get_pen_color(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->penColor : 0; }
int mitab_c_get_pen_width(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->penWidth : 0; }
int mitab_c_get_pen_pattern(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->penPattern : 0; }

// The three pen values are always replaced together; there is no call that changes only one of
// them.
void mitab_c_set_pen(mitab_feature feature, int width, int pattern, int color) {
  if (mitab::Style* s = StyleOf(feature)) {
    s->penWidth = width;
    s->penPattern = pattern;
    s->penColor = color;
  }
}

int mitab_c_get_brush_fgcolor(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->brushFore : 0; }
int mitab_c_get_brush_bgcolor(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->brushBack : 0; }
int mitab_c_get_brush_pattern(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->brushPattern : 0; }
int mitab_c_get_brush_transparent(mitab_feature feature) {
  return StyleOf(feature) ? StyleOf(feature)->brushTransparent : 0;
}

void mitab_c_set_brush(mitab_feature feature, int fg_color, int bg_color, int pattern, int transparent) {
  if (mitab::Style* s = StyleOf(feature)) {
    s->brushFore = fg_color;
    s->brushBack = bg_color;
    s->brushPattern = pattern;
    s->brushTransparent = transparent;
  }
}

// Escaping comes before Hand, so stored text with line breaks reaches the caller on one line with
// backslash-n pairs, in the table's encoding.
const char* mitab_c_get_text(mitab_feature feature) {
  return StyleOf(feature) ? Hand(feature, Escaped(StyleOf(feature)->text)) : "";
}

void mitab_c_set_text(mitab_feature feature, const char* text) {
  // The steps run in the reverse order of mitab_c_get_text: the bytes are first converted to
  // UTF-8, then each backslash-n pair becomes a line break.
  if (mitab::Style* s = StyleOf(feature)) s->text = Unescaped(Taken(feature, text));
}

const char* mitab_c_get_font(mitab_feature feature) {
  return StyleOf(feature) ? Hand(feature, StyleOf(feature)->font) : "";
}

void mitab_c_set_font(mitab_feature feature, const char* font_name) {
  if (mitab::Style* s = StyleOf(feature)) s->font = Taken(feature, font_name);
}

int mitab_c_get_font_style(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->fontStyle : 0; }
void mitab_c_set_font_style(mitab_feature feature, int font_style) {
  if (mitab::Style* s = StyleOf(feature)) s->fontStyle = font_style;
}

double mitab_c_get_text_angle(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->textAngle : 0; }
double mitab_c_get_text_height(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->textHeight : 0; }
double mitab_c_get_text_width(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->textWidth : 0; }
int mitab_c_get_text_fgcolor(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->textFore : 0; }
int mitab_c_get_text_bgcolor(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->textBack : 0; }
int mitab_c_get_text_justification(mitab_feature feature) {
  return StyleOf(feature) ? StyleOf(feature)->justification : 0;
}
int mitab_c_get_text_spacing(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->spacing : 0; }
int mitab_c_get_text_linetype(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->lineType : 0; }

// All eight display values are overwritten at once, so a caller changing one of them must pass the
// current values of the rest, read through the getters above.
void mitab_c_set_text_display(mitab_feature feature, double angle, double height, double width, int fg_color,
                              int bg_color, int justification, int spacing, int linetype) {
  if (mitab::Style* s = StyleOf(feature)) {
    s->textAngle = angle;
    s->textHeight = height;
    s->textWidth = width;
    s->textFore = fg_color;
    s->textBack = bg_color;
    s->justification = justification;
    s->spacing = spacing;
    s->lineType = linetype;
  }
}

int mitab_c_get_symbol_no(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->symbolNo : 0; }
int mitab_c_get_symbol_size(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->symbolSize : 0; }
int mitab_c_get_symbol_color(mitab_feature feature) { return StyleOf(feature) ? StyleOf(feature)->symbolColor : 0; }
double mitab_c_get_symbol_angle(mitab_feature feature) {
  return StyleOf(feature) ? StyleOf(feature)->symbolAngle : 0;
}

void mitab_c_set_symbol(mitab_feature feature, int symbol_no, int symbol_size, int symbol_color) {
  if (mitab::Style* s = StyleOf(feature)) {
    s->symbolNo = symbol_no;
    s->symbolSize = symbol_size;
    s->symbolColor = symbol_color;
  }
}

// The angle has its own setter, so mitab_c_set_symbol leaves whatever angle was set before.
void mitab_c_set_symbol_angle(mitab_feature feature, double symbol_angle) {
  if (mitab::Style* s = StyleOf(feature)) s->symbolAngle = symbol_angle;
}

}  // extern "C"
