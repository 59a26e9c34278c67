#pragma once
// The map object and its sub-records as the kernel holds them in memory.
// Their byte images in the binary map file are produced by record_images.h.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/model/objects/compact_array.h"
#include "kernel/model/objects/feature_extras.h"
#include "kernel/model/objects/field_value_list.h"
#include "kernel/model/objects/inline_one_array.h"
#include "kernel/model/geometry/geometry_types.h"
#include "kernel/model/objects/vertex_array.h"

namespace polvex {

// Object type codes (MITAB feature classes, plus 16 for pictures).
enum TFeatureType : int32_t {
  FT_NONE = 0,
  FT_SYMBOL = 1,
  FT_FONT_SYMBOL = 2,
  FT_BITMAP_SYMBOL = 3,
  FT_TEXT = 4,
  FT_POLYLINE = 5,
  FT_ARC = 6,
  FT_REGION = 7,
  FT_RECTANGLE = 8,
  FT_ELLIPSE = 9,
  FT_MULTIPOINT = 10,
  FT_PICTURE = 16,
};

inline bool IsAreaType(int32_t type) { return type >= FT_REGION && type <= FT_ELLIPSE; }
inline bool IsPointType(int32_t type) { return type >= FT_SYMBOL && type <= FT_BITMAP_SYMBOL; }

// State word bits.
inline constexpr uint32_t kStateHiddenByHost = 0x1;
inline constexpr uint32_t kStateStyleModeMask = 0xF0000000u;
inline constexpr uint32_t kStateOutOfScaleRange = 0x80000000u;

// One part: a line string or a ring (a ring repeats its first point at the end).
// A layer holds millions: the hole flag sits in the vertex array's tail
// padding (pointer + count word), which the compilers reuse for the next
// member of a [[no_unique_address]] member.
struct TPartM {
  [[no_unique_address]] TVertexArray points;  // in map units
  int32_t hole = 0;                           // 1 when this ring is a hole of the area
  TRectD box = EmptyRectD();
  TCompactArray<double> vertices3D;  // x, y, z per vertex, or empty for plain 2-D parts

  int32_t count() const { return static_cast<int32_t>(points.size()); }
};
static_assert(sizeof(TPartM) == 56, "a part is its vertex array, hole flag, box and 3-D vertices, without padding");

// The largest half size of a label an object keeps, in pixels.
inline constexpr int32_t kLargestLabelHalf = INT16_MAX;
inline int16_t LabelHalf(int32_t pixels) { return static_cast<int16_t>(std::clamp(pixels, 0, kLargestLabelHalf)); }

// One map object. Every member starts at zero (the record is cleared on creation);
// the layer's InitFeatureM sets the documented start values. A layer holds
// millions of these: the members are grouped by width so that no padding lies
// between them, and what most objects lack takes one pointer in all.
struct TFeatureM {
  int32_t id = 0;
  int32_t uiId = 0;
  int16_t type = FT_NONE;
  int16_t selected = 0;
  uint32_t state = 0;
  int32_t brush = 0;
  int32_t pen = 0;
  int32_t symb = 0;
  int16_t labelHalfWidth = 0;  // pixels, at most kLargestLabelHalf
  int16_t labelHalfHeight = 0;
  TInlineOneArray<TPartM> parts;
  TFieldValueList values;            // one per attribute field, in field order
  TRectD box = {0, 0, 0, 0};
  TFeatureExtrasBox extras;  // text, picture, label offset, class and the like: most objects have none

  // The object's extras, or the shared defaults when it has none (never allocates).
  const TFeatureExtras& Extras() const { return extras.Read(); }
  // The object's extras, allocated on first use.
  TFeatureExtras& EditExtras() { return extras.Edit(); }

  // Objects come from the object memory: no header beside each.
  static void* operator new(size_t bytes) { return ObjectMemoryAllocate(bytes); }
  static void operator delete(void* memory) noexcept { ObjectMemoryRelease(memory); }

  int32_t partCount() const { return static_cast<int32_t>(parts.size()); }
  int32_t vertexCount() const {
    int32_t n = 0;
    for (const TPartM& p : parts) n += p.count();
    return n;
  }
};

// One attribute field definition. Types: 1 character, 2 integer, 3 small integer,
// 4 decimal, 5 float, 6 date, 7 logical.
struct field_DB_struct {
  std::string name;
  int32_t type = 0;
  int32_t width = 0;
  int32_t decimals = 0;
};

// dBASE field kinds as the shapefile library numbers them; any other kind
// becomes a character field.
inline constexpr int32_t kDbfString = 0;
inline constexpr int32_t kDbfInteger = 1;
inline constexpr int32_t kDbfDouble = 2;
inline constexpr int32_t kDbfLogical = 3;
inline constexpr int32_t kDbfDate = 4;
// A field definition from a .dbf header: string 1, integer 2, double 4
// (decimal), date 6, logical 7; width kept for 1 and 4, decimals for 4, names
// at most 11 characters.
field_DB_struct DbfFieldDef(std::string_view fieldName, int32_t dbfType, int32_t width, int32_t decimals);

// The exchange form of a field definition (the interface's record): the name
// points into storage the giver keeps alive.
using TFieldSpec = ::PvFieldSpec;

}  // namespace polvex
