/*
 * Decides which object types a style kind applies to, and picks the drawing record for one style
 * slot. That record is the style's own, a pairing with a selection style, or a thematic class
 * item's record. Pairings are made through the registry's find-or-add, so repeated calls reuse the
 * same records.
 */
#include "kernel/model/styles/style_slots.h"

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_registry.h"

namespace polvex {

bool RestyledInLayer(TStyleKind kind, int32_t type) {
  switch (kind) {
    case TStyleKind::Brush:
      // Re-styling a whole layer uses type thresholds: brushes apply from FT_REGION up, pens from
      // FT_POLYLINE up, and symbols only to point types.
      return type >= FT_REGION;
    case TStyleKind::Pen:
      return type >= FT_POLYLINE;
    case TStyleKind::Symb:
      return type >= FT_SYMBOL && type <= FT_BITMAP_SYMBOL;
  }
  return false;
}

bool RestyledAlone(TStyleKind kind, int32_t type) {
  switch (kind) {
    case TStyleKind::Brush:
      return IsAreaType(type);
    case TStyleKind::Pen:
      // Re-styling a single object gives pens to types above FT_TEXT and symbols to types below
      // it, so the text type takes neither.
      return type > FT_TEXT;
    case TStyleKind::Symb:
      return type < FT_TEXT;
  }
  return false;
}

int32_t StyleRecord(TLayer& layer, TStyleKind kind, int32_t style, int32_t selection, bool combine) {
  switch (kind) {
    case TStyleKind::Brush:
      return combine ? AddIdBrushBmp(layer, style, selection, 1) : GetBrushBmpId(layer, style);
    case TStyleKind::Pen:
      return combine ? AddIdPenBmp(layer, style, selection, 1) : GetPenBmpId(layer, style);
    case TStyleKind::Symb:
      return combine ? AddIdSymbBmp(layer, style, selection, 1) : GetSymbBmpId(layer, style);
  }
  return -1;
}

// Pairs the selection with the style the record draws with, not the style it was made for; an
// unknown record id comes back unchanged.
int32_t RecordWithSelection(TLayer& layer, TStyleKind kind, int32_t record, int32_t selection) {
  switch (kind) {
    case TStyleKind::Brush:
      if (const TIdBrushBmp* r = FindBrushBmp(layer, record)) return AddIdBrushBmp(layer, r->brushId, selection, 1);
      break;
    case TStyleKind::Pen:
      if (const TIdPenBmp* r = FindPenBmp(layer, record)) return AddIdPenBmp(layer, r->penId, selection, 1);
      break;
    case TStyleKind::Symb:
      if (const TIdSymbBmp* r = FindSymbBmp(layer, record)) return AddIdSymbBmp(layer, r->symbId, selection, 1);
      break;
  }
  return record;
}

int32_t ClassStyleRecord(TLayer& layer, const TFeatureM& object, const TClassItem* item, const TStyleSlot& slot,
                         int32_t selection, bool combine) {
  // A class item's record of 0 or more wins; -1 falls back to the object's own style in this slot,
  // paired with the selection when combine is set.
  if (item && item->*slot.classWord >= 0) return item->*slot.classWord;
  return StyleRecord(layer, slot.kind, object.*slot.own, selection, combine);
}

}  // namespace polvex
