/*
 * Turns the host's attribute structs into style ids through find-or-add in the layer's tables, and
 * turns ids back into attributes. It stores those ids as the layer's drawing styles, as an
 * object's own styles or as selection styles. Setters of an object's own pen, brush or symbol also
 * point the matching drawing record at that style's own record, so the object draws with the new
 * style straight away. Getters give default-constructed attributes when an id is not in the
 * tables. The default-selection setters walk the layer's object list after they change the
 * default.
 */
#include "kernel/model/styles/style_operations.h"

#include "kernel/model/selection/hit_index.h"
#include "kernel/model/styles/draw_records.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {

namespace {

std::string_view CutName(std::string_view name) {
  // Keeps at most kSymbolNameCapacity - 1 (511) characters so the name fits the host's buffer with
  // its terminating zero; a 600-character name becomes its first 511 characters, and a shorter
  // name comes back whole.
  return name.substr(0, std::min(name.size(), kSymbolNameCapacity - 1));
}

}  // namespace

int32_t AddPenOf(TLayer& layer, const TPenAttrs& pen) {
  // The pattern goes in as the unsigned pattern word; AddPen works out the drawing width from the
  // pattern and the width before it searches.
  return AddPen(layer, pen.color, static_cast<uint32_t>(pen.pattern), pen.width);
}

int32_t AddBrushOf(TLayer& layer, const TBrushAttrs& brush) {
  // The host's fill pattern is renumbered into the kernel's brush style here, so the table never
  // holds host numbering; for example pattern 2 becomes style 0 (solid).
  return AddBrush(layer, brush.fore, brush.back, BrushPatternToStyle(brush.pattern), brush.transparent);
}

int32_t AddSymbOf(TLayer& layer, const TSymbolAttrs& symbol) {
  // The name is cut before the key and the record are made, so a long name and its 511-character
  // prefix resolve to the same symbol.
  return AddSymb(layer, CutName(symbol.name), symbol.style, symbol.number, symbol.size, symbol.color);
}

TPenAttrs PenAttrs(TLayer& layer, int32_t penId) {
  const TIdPen* pen = FindPen(layer, penId);
  // Reports the pixel width from PenPixels, not the width code the pen was added with; the two
  // differ for codes above 10.
  return pen ? TPenAttrs{pen->color, static_cast<int32_t>(pen->pattern), PenPixels(*pen)} : TPenAttrs{};
}

TBrushAttrs BrushAttrs(TLayer& layer, int32_t brushId) {
  const TIdBrush* brush = FindBrush(layer, brushId);
  // The kernel style is renumbered back to the host's fill pattern; an unknown id gives all-zero
  // attributes.
  return brush ? TBrushAttrs{brush->foreColor, brush->backColor, BrushStyleToPattern(brush->style), brush->transparent}
               : TBrushAttrs{};
}

TSymbolAttrs SymbolAttrs(TLayer& layer, int32_t symbId) {
  const TIdSymb* symbol = FindSymb(layer, symbId);
  if (!symbol) return {};
  // The stored name is cut again, so the host's buffer limit holds even for names that did not
  // pass through AddSymbOf.
  return {std::string(CutName(symbol->name)), symbol->style, symbol->number, symbol->size, symbol->color};
}

TPenAttrs GetDrawPen(TLayer& layer) { return PenAttrs(layer, layer.Styles().drawPen); }

void SetDrawPen(TLayer& layer, const TPenAttrs& pen) {
  TPenAttrs attrs = pen;
  // A pattern of 0 or below means the current drawing pen's pattern is kept, so that pattern is
  // read before the new pen replaces the drawing pen.
  if (attrs.pattern <= 0) attrs.pattern = GetDrawPen(layer).pattern;
  layer.Styles().drawPen = AddPenOf(layer, attrs);
}

TBrushAttrs GetDrawBrush(TLayer& layer) { return BrushAttrs(layer, layer.Styles().drawBrush); }

void SetDrawBrush(TLayer& layer, const TBrushAttrs& brush) { layer.Styles().drawBrush = AddBrushOf(layer, brush); }

TSymbolAttrs GetDrawSymbol(TLayer& layer) { return SymbolAttrs(layer, layer.Styles().drawSymb); }

void SetDrawSymbol(TLayer& layer, const TSymbolAttrs& symbol) {
  layer.Styles().drawSymb = AddSymbOf(layer, symbol);
  // The kind is taken from the cut name, the same name AddSymbOf stored.
  layer.Styles().drawSymbKind = GetSymbolKind(std::string(CutName(symbol.name)));
}

bool GetPenObj(TLayer& layer, int32_t objectId, TPenAttrs& pen) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  pen = PenAttrs(layer, object->pen);
  return true;
}

bool SetPenObj(TLayer& layer, int32_t objectId, const TPenAttrs& pen) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  object->pen = AddPenOf(layer, pen);
  // The object's pen drawing record becomes the new pen's own, unpaired record.
  SetDrawRecord(layer, *object, TStyleKind::Pen, GetPenBmpId(layer, object->pen));
  return true;
}

bool GetPenSelObj(TLayer& layer, int32_t objectId, TPenAttrs& pen) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  // The id comes through SelectionPen, not from a field of the object.
  pen = PenAttrs(layer, SelectionPen(layer, *object));
  return true;
}

bool SetPenSelObj(TLayer& layer, int32_t objectId, const TPenAttrs& pen) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  SetSelectionPen(layer, *object, AddPenOf(layer, pen));
  return true;
}

bool GetBrushObj(TLayer& layer, int32_t objectId, TBrushAttrs& brush) {
  const TFeatureM* object = layer.GetObjById(objectId);
  // Brush getters refuse objects that exist but are not areas, so false here does not always mean
  // an unknown id; the brush setters make no such check.
  if (!object || !IsAreaType(object->type)) return false;
  brush = BrushAttrs(layer, object->brush);
  return true;
}

bool SetBrushObj(TLayer& layer, int32_t objectId, const TBrushAttrs& brush) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  object->brush = AddBrushOf(layer, brush);
  SetDrawRecord(layer, *object, TStyleKind::Brush, GetBrushBmpId(layer, object->brush));
  return true;
}

bool GetBrushSelObj(TLayer& layer, int32_t objectId, TBrushAttrs& brush) {
  const TFeatureM* object = layer.GetObjById(objectId);
  if (!object || !IsAreaType(object->type)) return false;
  brush = BrushAttrs(layer, SelectionBrush(layer, *object));
  return true;
}

bool SetBrushSelObj(TLayer& layer, int32_t objectId, const TBrushAttrs& brush) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  SetSelectionBrush(layer, *object, AddBrushOf(layer, brush));
  return true;
}

bool GetSymbolObj(TLayer& layer, int32_t objectId, TSymbolAttrs& symbol, double& angle) {
  const TFeatureM* object = layer.GetObjById(objectId);
  // Only types from FT_SYMBOL through FT_BITMAP_SYMBOL pass this check.
  if (!object || object->type < FT_SYMBOL || object->type > FT_BITMAP_SYMBOL) return false;
  symbol = SymbolAttrs(layer, object->symb);
  angle = object->Extras().symbolAngle;
  return true;
}

bool SetSymbolObj(TLayer& layer, int32_t objectId, const TSymbolAttrs& symbol, double angle) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  // The object's type is replaced by the symbol kind, so kinds 1 to 3 serve as point types 1 to 3;
  // the layer is told its objects changed because the type may be new.
  object->type = GetSymbolKind(std::string(CutName(symbol.name)));
  NoteObjectsChanged(layer);
  object->extras.Set(&TFeatureExtras::symbolAngle, angle);
  // Points draw with a pen of the symbol's colour, pattern 0 and width 1; the pen's drawing record
  // is set before the symbol's.
  object->pen = AddPen(layer, symbol.color, 0, 1);
  SetDrawRecord(layer, *object, TStyleKind::Pen, GetPenBmpId(layer, object->pen));
  object->symb = AddSymbOf(layer, symbol);
  SetDrawRecord(layer, *object, TStyleKind::Symb, GetSymbBmpId(layer, object->symb));
  return true;
}

bool SetSymbolSelObj(TLayer& layer, int32_t objectId, const TSymbolAttrs& symbol) {
  TFeatureM* object = layer.GetObjById(objectId);
  if (!object) return false;
  const int32_t selection = AddSymbOf(layer, symbol);
  SetSelectionSymbol(layer, *object, selection);
  return true;
}

void SetDefaultSymbolSelObj(TLayer& layer, const TSymbolAttrs& symbol) {
  layer.Styles().defSelSymb = AddSymbOf(layer, symbol);
  // Every object's selection symbol is overwritten with the new default, including any symbol
  // chosen per object.
  for (const auto& object : layer.GetObjList()) SetSelectionSymbol(layer, *object, layer.Styles().defSelSymb);
}

TPenAttrs SetDefaultPenSelObj(TLayer& layer, const TPenAttrs& pen) {
  // The previous attributes are read before the default id is replaced, because they are the
  // return value.
  const TPenAttrs previous = PenAttrs(layer, layer.Styles().defSelPen);
  layer.Styles().defSelPen = AddPenOf(layer, pen);
  // The area selection pen is kept equal to the default selection pen.
  layer.Styles().areaSelPen = layer.Styles().defSelPen;
  // Every object gets the new pen; the brush setter below moves only the objects that named the
  // old default.
  for (const auto& object : layer.GetObjList()) SetSelectionPen(layer, *object, layer.Styles().defSelPen);
  return previous;
}

TBrushAttrs SetDefaultBrushSelObj(TLayer& layer, const TBrushAttrs& brush) {
  const int32_t previousId = layer.Styles().defSelBrush;
  const TBrushAttrs previous = BrushAttrs(layer, previousId);
  // Objects with the old default take the new one: those that follow the
  // default do so by themselves, those that name it are made to follow it.
  std::vector<TFeatureM*> named;
  for (const auto& object : layer.GetObjList())
    if (!object->extras.Follows(kFollowSelBrush) && SelectionBrush(layer, *object) == previousId)
      named.push_back(object.get());
  // The new id is stored only after the scan, which compares against the old id; if the new brush
  // matches the old one, AddBrushOf finds the same id and the reassignment changes nothing.
  layer.Styles().defSelBrush = AddBrushOf(layer, brush);
  for (TFeatureM* object : named) SetSelectionBrush(layer, *object, layer.Styles().defSelBrush);
  return previous;
}

// Gives every object the current default selection brush and pen; selection symbols are left as
// they are.
void ResetObjsToDefaultSel(TLayer& layer) {
  for (const auto& object : layer.GetObjList()) {
    SetSelectionBrush(layer, *object, layer.Styles().defSelBrush);
    SetSelectionPen(layer, *object, layer.Styles().defSelPen);
  }
}

}  // namespace polvex
