// Pens, brushes, symbols and texts to and from OGR style strings.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string_view>

#include "mitab_state.h"

namespace mitab {

namespace {

using Params = std::map<std::string, std::string>;

// Font style bits as the table stores them.
constexpr int kBorder = 0x10, kShadow = 0x20, kBox = 0x100, kHalo = 0x200;

// GDAL gives a text's size as this part of its box height per line (and
// takes it back the same way when it writes a text).
constexpr double kFontPerBoxHeight = 0.69;

constexpr std::string_view kCustomSymbol = "mapinfo-custom-sym-";

// Lines as GDAL counts them: every line break, real or written as backslash n,
// that is not the text's last character starts one more.
int LineCount(std::string_view text) {
  int lines = 1;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '\n' || (text[i] == '\\' && text[i + 1] == 'n')) ++lines;
  return lines;
}

// One tool "NAME(k:v,k:"quoted",...)" from pos; pos moves past it. Quoted values
// lose their quotes and escapes.
bool NextTool(std::string_view s, size_t& pos, std::string& name, Params& params) {
  while (pos < s.size() && (s[pos] == ';' || s[pos] == ' ')) ++pos;
  const size_t open = s.find('(', pos);
  if (open == std::string_view::npos) return false;
  name = std::string(s.substr(pos, open - pos));
  params.clear();
  size_t i = open + 1;
  while (i < s.size() && s[i] != ')') {
    const size_t colon = s.find(':', i);
    if (colon == std::string_view::npos) return false;
    const std::string key(s.substr(i, colon - i));
    i = colon + 1;
    std::string value;
    if (i < s.size() && s[i] == '"') {
      for (++i; i < s.size() && s[i] != '"'; ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        value += s[i];
      }
      ++i;
    } else {
      while (i < s.size() && s[i] != ',' && s[i] != ')') value += s[i++];
    }
    params[key] = value;
    if (i < s.size() && s[i] == ',') ++i;
  }
  pos = i + 1;
  return true;
}

const char* Get(const Params& p, const char* key) {
  const auto it = p.find(key);
  return it == p.end() ? nullptr : it->second.c_str();
}

// The number after prefix in the first comma-separated name of an id list.
int NumberAfter(const char* ids, std::string_view prefix) {
  if (!ids) return 0;
  const std::string_view first = std::string_view(ids).substr(0, std::string_view(ids).find(','));
  if (first.substr(0, prefix.size()) != prefix) return 0;
  return std::atoi(std::string(first.substr(prefix.size())).c_str());
}

bool HasPrefix(const char* ids, std::string_view prefix) {
  return ids && std::string_view(ids).substr(0, prefix.size()) == prefix;
}

double Number(const char* text) { return text ? std::atof(text) : 0.0; }

bool EndsWith(const char* text, std::string_view suffix) {
  if (!text) return false;
  const std::string_view t(text);
  return t.size() >= suffix.size() && t.substr(t.size() - suffix.size()) == suffix;
}

// MapInfo pen widths: 1-7 pixels, above 10 tenths of points plus 10. GDAL
// gives a width in points as whole points, those under 1 as "0pt": the
// smallest width in points (0.1) rather than none.
int PenWidthOf(const char* w) {
  if (!w) return 1;
  constexpr int kLeastPointWidth = 11;
  if (EndsWith(w, "pt")) return std::max(kLeastPointWidth, 10 + static_cast<int>(std::lround(Number(w) * 10)));
  return static_cast<int>(std::lround(Number(w)));
}

void ReadPen(const Params& p, Style& s) {
  s.hasPen = true;
  s.penWidth = PenWidthOf(Get(p, "w"));
  s.penColor = ParseColor(Get(p, "c"));
  s.penPattern = NumberAfter(Get(p, "id"), "mapinfo-pen-");
}

void ReadBrush(const Params& p, Style& s) {
  s.hasBrush = true;
  s.brushFore = ParseColor(Get(p, "fc"));
  const char* back = Get(p, "bc");
  s.brushBack = ParseColor(back);
  s.brushTransparent = back ? 0 : 1;
  s.brushPattern = NumberAfter(Get(p, "id"), "mapinfo-brush-");
}

void ReadSymbol(const Params& p, Style& s) {
  s.hasSymbol = true;
  const char* ids = Get(p, "id");
  s.symbolNo = HasPrefix(ids, "font-sym-") ? NumberAfter(ids, "font-sym-") : NumberAfter(ids, "mapinfo-sym-");
  s.symbolSize = static_cast<int>(std::lround(Number(Get(p, "s"))));
  s.symbolColor = ParseColor(Get(p, "c"));
  s.symbolAngle = Number(Get(p, "a"));
  if (const char* font = Get(p, "f")) {
    s.font = font;
    s.symbolKind = 2;
    // A font symbol's outline: black for a border, white for a halo.
    if (const char* outline = Get(p, "o")) s.fontStyle |= ParseColor(outline) == 0 ? kBorder : kHalo;
  } else if (ids && !HasPrefix(ids, "mapinfo-sym-")) {
    s.symbolKind = 3;
    // A picture symbol, "mapinfo-custom-sym-<style>-<file>": its file name
    // stands where the font would, its style bits (background shown, colour
    // applied) where the font style would.
    std::string_view id = std::string_view(ids).substr(0, std::string_view(ids).find(','));
    if (id.substr(0, kCustomSymbol.size()) == kCustomSymbol) {
      id.remove_prefix(kCustomSymbol.size());
      const size_t dash = id.find('-');
      s.fontStyle = std::atoi(std::string(id.substr(0, dash)).c_str());
      if (dash != std::string_view::npos) id.remove_prefix(dash + 1);
    }
    s.font = std::string(id);
  }
}

void ReadLabel(const Params& p, Style& s) {
  s.hasLabel = true;
  if (const char* t = Get(p, "t")) s.text = t;
  if (const char* f = Get(p, "f")) s.font = f;
  s.textAngle = Number(Get(p, "a"));
  const char* size = Get(p, "s");
  s.textHeight = EndsWith(size, "g") ? Number(size) * LineCount(s.text) / kFontPerBoxHeight : 0.0;
  s.textFore = ParseColor(Get(p, "c"));
  if (const char* back = Get(p, "b")) {
    s.textBack = ParseColor(back);
    s.fontStyle |= kBox;
  }
  if (const char* halo = Get(p, "o")) {
    s.textBack = ParseColor(halo);
    s.fontStyle |= kHalo;
  }
  if (Get(p, "h")) s.fontStyle |= kShadow;
  if (Get(p, "bo")) s.fontStyle |= 1;
  if (Get(p, "it")) s.fontStyle |= 2;
  if (Get(p, "un")) s.fontStyle |= 4;
  if (Get(p, "st")) s.fontStyle |= 8;
  const int anchor = static_cast<int>(Number(Get(p, "p")));
  s.justification = anchor > 0 ? (anchor - 1) % 3 : 0;
}

// A text inside a quoted style value: quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Num(double value) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  return buffer;
}

std::string PenTool(const Style& s) {
  const std::string width = s.penWidth > 10 ? Num((s.penWidth - 10) / 10.0) + "pt" : std::to_string(s.penWidth) + "px";
  return "PEN(w:" + width + ",c:" + ColorText(s.penColor) + ",id:\"mapinfo-pen-" + std::to_string(s.penPattern) +
         ",ogr-pen-0\")";
}

std::string BrushTool(const Style& s) {
  std::string tool = "BRUSH(fc:" + ColorText(s.brushFore);
  if (!s.brushTransparent) tool += ",bc:" + ColorText(s.brushBack);
  return tool + ",id:\"mapinfo-brush-" + std::to_string(s.brushPattern) + ",ogr-brush-0\")";
}

std::string SymbolTool(int type, const Style& s) {
  std::string tool = "SYMBOL(a:" + Num(s.symbolAngle) + ",c:" + ColorText(s.symbolColor) +
                     ",s:" + std::to_string(s.symbolSize) + "pt";
  if (type == 2) {
    tool += ",id:\"font-sym-" + std::to_string(s.symbolNo) + ",ogr-sym-9\"";
    if (s.fontStyle & kBorder) tool += ",o:#000000";
    else if (s.fontStyle & kHalo) tool += ",o:#ffffff";
    return tool + ",f:" + Quoted(s.font) + ")";
  }
  if (type == 3)
    return tool + ",id:" + Quoted(std::string(kCustomSymbol) + std::to_string(s.fontStyle) + "-" + s.font + ",ogr-sym-9") +
           ")";
  return tool + ",id:\"mapinfo-sym-" + std::to_string(s.symbolNo) + ",ogr-sym-0\")";
}

std::string LabelTool(const Style& s) {
  const double size = s.textHeight * kFontPerBoxHeight / LineCount(s.text);
  std::string tool = "LABEL(t:" + Quoted(s.text) + ",a:" + Num(s.textAngle) + ",s:" + Num(size) + "g,c:" +
                     ColorText(s.textFore);
  if (s.fontStyle & kBox) tool += ",b:" + ColorText(s.textBack);
  if (s.fontStyle & kHalo) tool += ",o:" + ColorText(s.textBack);
  tool += ",p:" + std::to_string(1 + s.justification % 3) + ",f:" + Quoted(s.font);
  if (s.fontStyle & 1) tool += ",bo:1";
  if (s.fontStyle & 2) tool += ",it:1";
  if (s.fontStyle & 4) tool += ",un:1";
  if (s.fontStyle & 8) tool += ",st:1";
  return tool + ")";
}

}  // namespace

void ParseStyle(const char* styleString, Style& style) {
  if (!styleString) return;
  const std::string_view s(styleString);
  size_t pos = 0;
  std::string name;
  Params params;
  while (pos < s.size() && NextTool(s, pos, name, params)) {
    if (name == "PEN") ReadPen(params, style);
    else if (name == "BRUSH") ReadBrush(params, style);
    else if (name == "SYMBOL") ReadSymbol(params, style);
    else if (name == "LABEL") ReadLabel(params, style);
  }
}

std::string BuildStyle(int type, const Style& s) {
  switch (type) {
    case 1:
    case 2:
    case 3:
      return SymbolTool(type, s);
    case 4:
      return LabelTool(s);
    case 5:
    case 6:
      return PenTool(s);
    case 7:
    case 8:
    case 9:
      return BrushTool(s) + ";" + PenTool(s);
    default:
      return {};
  }
}

}  // namespace mitab
