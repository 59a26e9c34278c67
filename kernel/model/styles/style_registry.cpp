// The layer's style tables: find-or-add of pens, brushes and symbols, and the
// drawing records made for a style alone or paired with a selection style.
#include "kernel/model/styles/style_registry.h"

#include "kernel/model/patterns/layer_patterns.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_keys.h"
#include "kernel/model/symbols/symbol_picture.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

// Find-or-add: the key only narrows the search, and the lambda compares every field, so pens whose
// keys collide stay distinct; width and pixels are both compared because different width codes may
// draw equally wide.
int32_t AddPen(TLayer& layer, uint32_t color, uint32_t pattern, int32_t width) {
  // The pen keeps the width it is given; its key is that of the width it draws
  // with, as the binary map file keeps it.
  const int32_t pixels = PenWidthToPixels(pattern, width);
  const uint32_t key = PenKey(color, pattern, static_cast<uint32_t>(pixels));
  if (const TIdPen* found = layer.Styles().pens.FindByKey(key, [&](const TIdPen& p) {
        return p.color == color && p.pattern == pattern && p.width == width && p.pixels == pixels;
      }))
    return found->id;
  // The pen is appended with bmpId -1, because its own drawing record can only be made once the
  // pen has an id.
  TIdPen& pen = layer.Styles().pens.Append({0, key, color, pattern, width, -1, pixels});
  const int32_t penId = pen.id;
  // Every pen added here gets its own unpaired record, so GetPenBmpId finds one for it.
  pen.bmpId = AddIdPenBmp(layer, penId, -1, 0);
  return penId;
}

int32_t AddBrush(TLayer& layer, uint32_t fore, uint32_t back, int32_t style, int32_t transparent) {
  const uint32_t key = BrushKey(fore, back, static_cast<uint32_t>(style), static_cast<uint32_t>(transparent));
  if (const TIdBrush* found = layer.Styles().brushes.FindByKey(key, [&](const TIdBrush& b) {
        return b.foreColor == fore && b.backColor == back && b.style == style && b.transparent == transparent;
      }))
    return found->id;
  TIdBrush& brush = layer.Styles().brushes.Append({0, key, fore, back, style, transparent, -1});
  const int32_t brushId = brush.id;
  brush.bmpId = AddIdBrushBmp(layer, brushId, -1, 0);
  return brushId;
}

int32_t AddSymb(TLayer& layer, std::string_view symbolName, uint32_t style, int32_t number, int32_t size, uint32_t color) {
  const uint32_t key =
      SymbolKey(symbolName, color, style, static_cast<uint32_t>(size), static_cast<uint32_t>(number));
  if (const TIdSymb* found = layer.Styles().symbols.FindByKey(key, [&](const TIdSymb& s) {
        return s.color == color && s.style == style && s.size == size && s.number == number && s.name == symbolName;
      }))
    return found->id;
  TIdSymb record;
  record.key = key;
  record.color = color;
  record.style = style;
  record.size = size;
  record.number = number;
  record.name = std::string(symbolName);
  record.bmpId = -1;
  const int32_t symbId = layer.Styles().symbols.Append(std::move(record)).id;
  const int32_t bmpId = AddIdSymbBmp(layer, symbId, -1, 0);
  // The symbol is found again by id after its drawing record is made, not reached through a
  // reference kept across that call.
  layer.Styles().symbols.Find(symbId)->bmpId = bmpId;
  return symbId;
}

// Drawing records are also find-or-add, keyed on style, second style and the combined flag, so
// each pairing is built once per layer.
int32_t AddIdPenBmp(TLayer& layer, int32_t pen, int32_t second, int32_t combined) {
  const uint32_t key = StyleBmpKey(pen, second, combined);
  if (const TIdPenBmp* found = layer.Styles().penBmps.FindByKey(key, [&](const TIdPenBmp& r) {
        return r.styleId == pen && r.secondId == second && r.combined == combined;
      }))
    return found->id;
  // The message is converted once, on first use.
  static const std::string kMissingPen =
      platform::Utf8ToCp1251("Обнаружен объект TIdPenBmp, содержащий Id несуществующего TIdPen объекта");
  const TIdPen* own = FindPen(layer, pen);
  // An unknown style id shows an error and gives -1 instead of a record id.
  if (!own) {
    layer.ShowError(kMissingPen, "Error", platform::MB_OK);
    return -1;
  }
  const TIdPen ownPen = *own;
  TIdPen secondPen{};
  if (combined) {
    const TIdPen* sp = FindPen(layer, second);
    if (!sp) {
      layer.ShowError(kMissingPen, "Error", platform::MB_OK);
      return -1;
    }
    secondPen = *sp;
    // A selection pen with pattern 1 in its low 16 bits adds nothing, so the pairing reuses the
    // style's own record and makes no new one.
    if ((secondPen.pattern & 0xFFFF) == 1) return GetPenBmpId(layer, pen);
  }
  // A pairing draws with the selection pen; the style's own pen is still what AttachPenPattern
  // receives.
  const TIdPen& drawWith = combined ? secondPen : ownPen;
  TIdPenBmp record;
  record.key = key;
  record.penId = drawWith.id;
  record.arrows = PenPatternHasArrows(drawWith.pattern) ? 1 : 0;
  record.styleId = pen;
  record.secondId = second;
  record.combined = combined;
  if (combined) {
    // A pairing needs a pattern only through a patterned selection pen.
    record.needsPattern = (secondPen.pattern & 0xFFFF) >= 3 ? 1 : 0;
  } else {
    // An unpaired pen needs a pattern when its pattern is 3 or more and draws no arrows, or when
    // bit 30 forces one; for example pattern 59 has arrows, so it needs a pattern only with bit 30
    // set.
    record.needsPattern =
        (((ownPen.pattern & 0xFFFF) >= 3 && !record.arrows) || (ownPen.pattern & 0x40000000u)) ? 1 : 0;
  }
  AttachPenPattern(layer, record, ownPen);
  return layer.Styles().penBmps.Append(std::move(record)).id;
}

int32_t AddIdBrushBmp(TLayer& layer, int32_t brush, int32_t second, int32_t combined) {
  const uint32_t key = StyleBmpKey(brush, second, combined);
  if (const TIdBrushBmp* found = layer.Styles().brushBmps.FindByKey(key, [&](const TIdBrushBmp& r) {
        return r.styleId == brush && r.secondId == second && r.combined == combined;
      }))
    return found->id;
  static const std::string kMissingBrush =
      platform::Utf8ToCp1251("Обнаружен объект TIdBrushBmp, содержащий Id несуществующего TIdBrush объекта");
  const TIdBrush* own = FindBrush(layer, brush);
  if (!own) {
    layer.ShowError(kMissingBrush, "Error", platform::MB_OK);
    return -1;
  }
  const TIdBrush ownBrush = *own;
  TIdBrush secondBrush{};
  if (combined) {
    const TIdBrush* sb = FindBrush(layer, second);
    if (!sb) {
      layer.ShowError(kMissingBrush, "Error", platform::MB_OK);
      return -1;
    }
    secondBrush = *sb;
    // A selection brush of style 1 (none) leaves the fill unchanged, so the own record is reused.
    if (secondBrush.style == 1) return GetBrushBmpId(layer, brush);
  }
  TIdBrushBmp record;
  record.key = key;
  record.brushId = combined ? secondBrush.id : ownBrush.id;
  // Unpaired, only pattern-bitmap styles (8 and up) need a bitmap; paired, any hatch or bitmap
  // selection brush (style 2 and up) does.
  record.needsBitmap = combined ? (secondBrush.style >= 2 ? 1 : 0) : (ownBrush.style >= 8 ? 1 : 0);
  record.styleId = brush;
  record.secondId = second;
  record.combined = combined;
  // Only a solid selection brush reaches this test; when it has no fore colour it is swapped for
  // one filled with the contrast of the object's fore colour, so own fore 0x00FFFFFF gives fore 0.
  if (!record.needsBitmap && combined && secondBrush.foreColor == kNoColor)
    record.brushId = AddBrush(layer, ContrastColor(ownBrush.foreColor), secondBrush.backColor, secondBrush.style,
                              secondBrush.transparent);
  AttachBrushBitmap(layer, record, ownBrush);
  return layer.Styles().brushBmps.Append(std::move(record)).id;
}

namespace {

const std::string& MissingSymbolText() {
  static const std::string text =
      platform::Utf8ToCp1251("Обнаружен объект TIdSymbBmp, содержащий Id несуществующего TIdPen объекта");
  return text;
}

}  // namespace

int32_t AddIdSymbBmp(TLayer& layer, int32_t symb, int32_t second, int32_t combined) {
  const uint32_t key = StyleBmpKey(symb, second, combined);
  if (const TIdSymbBmp* found = layer.Styles().symbBmps.FindByKey(key, [&](const TIdSymbBmp& r) {
        return r.symbId == symb && r.secondId == second && r.combined == combined;
      }))
    return found->id;
  TIdSymbBmp record;
  record.key = key;
  record.symbId = symb;
  record.secondId = second;
  record.combined = combined;
  // The record is appended first and fetched again by its id below, where its picture flag and
  // picture are filled in place.
  const int32_t bmpId = layer.Styles().symbBmps.Append(std::move(record)).id;
  const TIdSymb* own = FindSymb(layer, symb);
  if (!own) {
    layer.ShowError(MissingSymbolText(), "Error", platform::MB_OK);
    return -1;
  }
  // Font symbols alone are drawn as text; everything else needs a rendered picture.
  TIdSymbBmp& added = *layer.Styles().symbBmps.Find(bmpId);
  added.hasBitmap = (combined || GetSymbolKind(own->name) != kSymbolKindFont) ? 1 : 0;
  // A pairing whose selection symbol is unknown keeps its record, but without a picture.
  if (added.hasBitmap && combined && !FindSymb(layer, second)) {
    added.hasBitmap = 0;
    return bmpId;
  }
  // A failed render leaves the record without a picture; the call still returns the record id.
  if (added.hasBitmap && !RenderSymbBmp(layer, added)) added.hasBitmap = 0;
  return bmpId;
}

bool RenderSymbBmp(TLayer& layer, TIdSymbBmp& record) {
  const TIdSymb* own = FindSymb(layer, record.symbId);
  if (!own) {
    layer.ShowError(MissingSymbolText(), "Error", platform::MB_OK);
    record.picture.reset();
    return false;
  }
  const TIdSymb* second = record.combined ? FindSymb(layer, record.secondId) : nullptr;
  // Bit 12 of the selection symbol's style makes the selection symbol replace the object's symbol;
  // otherwise the object's symbol is drawn and then highlighted with the selection symbol.
  const bool replace = second && (second->style & 0x1000u);
  TSymbolBitmap bitmap = CreateSymbolBitmap(layer, replace ? *second : *own);
  if (bitmap && second && !replace) bitmap = HighlightSymbolBitmap(layer, std::move(bitmap), *second);
  std::unique_ptr<TDIBSmp> picture = bitmap ? std::make_unique<TDIBSmp>(*bitmap) : nullptr;
  // The offsets centre the picture on its point: a 15 by 9 picture gives dx -7 and dy -4, since
  // the cast truncates toward zero.
  record.dx = picture ? static_cast<int32_t>(-picture->width * 0.5) : 0;
  record.dy = picture ? static_cast<int32_t>(-picture->height * 0.5) : 0;
  record.picture = std::move(picture);
  return record.picture != nullptr;
}

// Gives -1 when the style id is unknown.
int32_t GetPenBmpId(TLayer& layer, int32_t pen) {
  const TIdPen* p = FindPen(layer, pen);
  return p ? p->bmpId : -1;
}

int32_t GetBrushBmpId(TLayer& layer, int32_t brush) {
  const TIdBrush* b = FindBrush(layer, brush);
  return b ? b->bmpId : -1;
}

int32_t GetSymbBmpId(TLayer& layer, int32_t symb) {
  const TIdSymb* s = FindSymb(layer, symb);
  return s ? s->bmpId : -1;
}

// The layer is not consulted; the object is switched to follow its own styles.
void SetOwnDrawStyle(TLayer&, TFeatureM& object) { FollowOwnStyles(object); }

}  // namespace polvex
