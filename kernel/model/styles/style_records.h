#pragma once
// The style records of a layer's tables and their drawing records. A style is
// stored once per layer; objects refer to it by id (= its position in its list).
// Pattern objects and rendered symbol pictures join the drawing records with the
// line and fill patterns and the symbol bitmaps.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "kernel/model/patterns/dib_sample.h"
#include "kernel/model/patterns/pen_pattern.h"

namespace polvex {

inline constexpr uint32_t kNoColor = 0x1FFFFFFFu;

// The first six 32-bit words are the binary map file's pen record, which holds
// the drawing width (pixels) where this record holds the width code.
struct TIdPen {
  int32_t id;
  uint32_t key;
  uint32_t color;    // 0x1FFFFFFF: no colour
  uint32_t pattern;  // MapInfo pen pattern in the low 16 bits; bit 30 forces a pattern matrix
  // The width as the table gives it: pixels up to 10, from 11 up tenths of a
  // point plus 10.
  int32_t width;
  int32_t bmpId;  // its own TIdPenBmp
  // The width it draws with, in pixels: the width code converted
  // (PenWidthToPixels), or the pixels a binary map file gives.
  int32_t pixels;
};
static_assert(sizeof(TIdPen) == 28 && offsetof(TIdPen, bmpId) == 20);

// The width a pen draws with, in pixels.
inline int32_t PenPixels(const TIdPen& pen) { return pen.pixels; }
// The width code of a width in pixels (the binary map file's): up to 10 the
// same number, above that as many points (at most MapInfo's widest, 2047).
int32_t PenWidthOfPixels(int32_t pixels);

// Seven 32-bit words.
struct TIdBrush {
  int32_t id;
  uint32_t key;
  uint32_t foreColor;  // 0x1FFFFFFF: no colour
  uint32_t backColor;
  int32_t style;  // kernel numbering: 0 solid, 1 none, 2..7 hatches, 8+ pattern bitmaps
  int32_t transparent;
  int32_t bmpId;  // its own TIdBrushBmp
};
static_assert(sizeof(TIdBrush) == 28 && offsetof(TIdBrush, bmpId) == 24);

// Eight words in the file; the name (word 6) is a string the record owns.
struct TIdSymb {
  int32_t id = 0;
  uint32_t key = 0;
  uint32_t color = 0;
  uint32_t style = 0;  // bit 12: as a selection symbol, replace instead of outline
  int32_t size = 0;
  int32_t number = 0;  // character code or MapInfo symbol number
  std::string name;    // font name, the MapInfo symbol set, or a .BMP file name (Windows-1251)
  int32_t bmpId = 0;   // its own TIdSymbBmp
};

// Drawing records keep the style ids they were made for, so that two pairings
// whose keys collide are still told apart.
struct TIdPenBmp {
  int32_t id = 0;
  uint32_t key = 0;
  int32_t penId = 0;  // the pen to draw with
  int32_t needsPattern = 0;
  int32_t arrows = 0;
  int32_t styleId = 0;
  int32_t secondId = -1;
  int32_t combined = 0;
  std::unique_ptr<TPenPattern> pattern;  // the line pattern, when it needs one or draws decorations
};

struct TIdBrushBmp {
  int32_t id = 0;
  uint32_t key = 0;
  int32_t brushId = 0;  // the brush to draw with
  int32_t needsBitmap = 0;
  int32_t styleId = 0;
  int32_t secondId = -1;
  int32_t combined = 0;
  QImage pattern;  // the pattern bitmap, when it needs one; null when it cannot be made
};

struct TIdSymbBmp {
  int32_t id = 0;
  uint32_t key = 0;
  int32_t symbId = 0;
  int32_t secondId = -1;
  int32_t hasBitmap = 0;
  int32_t combined = 0;
  int32_t dx = 0;
  int32_t dy = 0;
  std::unique_ptr<const TDIBSmp> picture;  // the rendered symbol, when hasBitmap
};

// A thematic class: drawing-record ids of brush, pen and symbol; -1 = not set.
struct TClassItem {
  int32_t brushBmp = -1;
  int32_t penBmp = -1;
  int32_t symbBmp = -1;
};

// Symbol kinds: 1 MapInfo symbol set, 2 font, 3 bitmap.
inline constexpr int32_t kSymbolKindMapInfo = 1;
inline constexpr int32_t kSymbolKindFont = 2;
inline constexpr int32_t kSymbolKindBitmap = 3;
int32_t GetSymbolKind(const std::string& name);

// The MapInfo symbol set's name, Windows-1251.
extern const char* const kMapInfoSymbolSetName;

// Each channel 255 below 127, else 0 (0x00BBGGRR in, 0x00BBGGRR out).
uint32_t ContrastColor(uint32_t color);

// Whether a MapInfo line pattern draws arrow heads.
bool PenPatternHasArrows(uint32_t pattern);

// MapInfo fill pattern <-> kernel brush style.
int32_t BrushPatternToStyle(int32_t pattern);
int32_t BrushStyleToPattern(int32_t style);

}  // namespace polvex
