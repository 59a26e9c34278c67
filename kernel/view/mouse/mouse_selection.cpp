/*
 * Turns a released rubber rectangle or a click into a selection for the modes that select, then
 * announces the result. Both selection paths go through AnnounceMouseSelection, which consumes the
 * mouse state's clearedAtPress flag, so that flag is reported at most once.
 * EndNodeEditIfUnselected is separate and only acts when the view has an edit layer.
 */
#include "kernel/view/mouse/mouse_selection.h"

#include "kernel/model/layer.h"
#include "kernel/model/selection/node_editing.h"
#include "kernel/view/layers/map_selection.h"
#include "kernel/view/map_view.h"
#include "kernel/view/mouse/mouse_modes.h"

namespace polvex {

using namespace mouse;

namespace {

constexpr uint32_t kRedrawOnSelection = 1;

bool RectSelects(int32_t mode) { return mode == kSelect || mode == kInfo; }

bool ClickSelects(int32_t mode) {
  return mode == kSelect || mode == kInfo || mode == kSelectOrPan || mode == kZoomRectSelect;
}

}  // namespace

bool AnnounceMouseSelection(TMapView& view, bool changed) {
  TMouseState& m = view.Mouse();
  // The flag is reset whether or not an event goes out, so a press that emptied the selection is
  // never announced twice.
  const bool announce = changed || m.clearedAtPress;
  m.clearedAtPress = false;
  if (!announce) return false;
  view.SendEvent(EV_SELECTION_CHANGED, 0);
  // Bit 1 of SelectFlags decides the redraw; the caller performs it.
  return (view.Options().SelectFlags & kRedrawOnSelection) != 0;
}

void SelectByMouseRect(TMapView& view, int32_t shift) {
  if (!RectSelects(view.Mode())) return;
  const int changed = SelectByDragRect(view, (shift & kShiftKey) != 0);
  if (AnnounceMouseSelection(view, changed != 0)) view.FullReDraw();
}

bool SelectByMouseClick(TMapView& view, int32_t shift, PvPoint point) {
  int changed = 0;
  // In non-selecting modes changed stays 0, but an emptying press is still announced.
  if (ClickSelects(view.Mode()))
    changed = SelectByPoint(view, point.x, point.y, (shift & kCtrlKey) != 0, (shift & kShiftKey) != 0);
  return AnnounceMouseSelection(view, changed != 0);
}

void EndNodeEditIfUnselected(TMapView& view) {
  TLayer* layer = view.EditLayer();
  if (layer) EndStaleNodeEdit(*layer);
}

}  // namespace polvex
