/*
 * Takes a new parameter record into a layer in a fixed order. First, out-of-range field indices
 * and unknown style modes in the incoming copy are replaced by the current values. Next, the
 * uniform brush, pen and symbol are turned into style ids and compared with the defaults still in
 * force. Then the defaults are overwritten and the user-id field is settled through ChangeUIField.
 * Last, the record replaces the current one, and only the rebuilds whose inputs changed are run.
 */
#include "kernel/model/layer/view_param_update.h"

#include "kernel/model/drawing/labels.h"
#include "kernel/model/layer/layer_names.h"
#include "kernel/model/patterns/pen_pattern.h"
#include "kernel/model/styles/layer_style_tables.h"
#include "kernel/model/styles/style_modes.h"
#include "kernel/model/styles/style_registry.h"
#include "kernel/model/objects/user_ids.h"

namespace polvex {

namespace {

// Highest fill and line pattern codes allowed; a uniform pattern outside 1 up to these keeps the
// layer's present default.
constexpr int32_t kLastFillPattern = 175;
constexpr int32_t kLastLinePattern = 118;

int32_t UniformBrushOf(TLayer& layer, const TLayerViewParam& p) {
  // Pattern 0 or 176 returns the current default brush id, so no brush is added; otherwise the id
  // AddBrush gives for these colours, the converted style and the transparency.
  if (p.uniformBrushPattern < 1 || p.uniformBrushPattern > kLastFillPattern) return layer.Styles().defBrush;
  return AddBrush(layer, p.uniformBrushFore, p.uniformBrushBack, BrushPatternToStyle(p.uniformBrushPattern),
                        p.uniformBrushTransparent);
}

int32_t UniformPenOf(TLayer& layer, const TLayerViewParam& p) {
  // Either a bad pattern or a bad width code keeps the default pen; for example, width 0 does.
  if (p.uniformPenPattern < 1 || p.uniformPenPattern > kLastLinePattern || p.uniformPenWidth < 1 ||
      p.uniformPenWidth > kWidestPenCode)
    return layer.Styles().defPen;
  return AddPen(layer, p.uniformPenColor, p.uniformPenPattern, p.uniformPenWidth);
}

int32_t UniformSymbOf(TLayer& layer, const TLayerViewParam& p) {
  // No range check here: the symbol always goes through AddSymb with the layer's uniform font
  // name.
  return AddSymb(layer, GetFontNameUniform(layer), p.uniformSymbStyle, p.uniformSymbChar, p.uniformSymbSize,
                       p.uniformSymbColor);
}

bool IsFieldIndexOf(const TLayer& layer, int32_t index) {
  // -1 counts as valid (no field); with three fields, -1 to 2 pass and 3 fails.
  return index >= -1 && index < static_cast<int32_t>(layer.Content().fields.size());
}

}  // namespace

// The record is taken by value, so it can be corrected before it is assigned.
void SetViewParam(TLayer& layer, TLayerViewParam incoming) {
  TLayerViewParam& current = layer.Param();
  if (!IsFieldIndexOf(layer, incoming.labelField)) incoming.labelField = current.labelField;
  if (!IsFieldIndexOf(layer, incoming.uiField)) incoming.uiField = current.uiField;

  // These ids are computed before any default changes, so the comparisons below test them against
  // the defaults still in force.
  const int32_t brush = UniformBrushOf(layer, incoming);
  const int32_t pen = UniformPenOf(layer, incoming);
  const int32_t symb = UniformSymbOf(layer, incoming);
  if (!IsKnownStyleMode(incoming.styleMode)) incoming.styleMode = current.styleMode;
  // restyle and resize must be decided before the defaults and current are overwritten below.
  const bool restyle = incoming.styleMode != current.styleMode || brush != layer.Styles().defBrush || pen != layer.Styles().defPen ||
                       symb != layer.Styles().defSymb;
  const bool resize = incoming.relSymbolSize != current.relSymbolSize;
  layer.Styles().defBrush = brush;
  layer.Styles().defPen = pen;
  layer.Styles().defSymb = symb;

  ChangeUIField(layer, incoming.uiField);
  // ChangeUIField leaves its decision in current.uiField; copying it back makes the assignment
  // keep that decision rather than the requested index.
  incoming.uiField = current.uiField;
  const bool relabel = incoming.labelField != current.labelField ||
                       incoming.labelCharset != current.labelCharset ||
                       incoming.labelFontSize != current.labelFontSize;
  current = incoming;

  // Each rebuild runs only when the value it depends on changed.
  if (resize) RebuildSymbBmps(layer);
  if (restyle) ApplyStyleMode(layer);
  if (relabel) CalcLabelSizes(layer);
}

}  // namespace polvex
