#pragma once
// The columns of the layer-properties grid: headers, widths, what each cell
// shows of a layer and what a click on it changes in the layer's parameters.
#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

#include "kernel/model/layer/layer_view_param.h"

namespace polvex {

enum TLayerColumn : int {
  COL_INDEX = 0,
  COL_NAME = 1,
  COL_VISIBLE = 2,
  COL_SELECT = 3,
  COL_EDIT = 4,
  COL_TRANSPARENT = 5,
  COL_HALF = 6,
  COL_LABEL_FIELD = 7,
  COL_REVERSE = 8,
  COL_SELECTION_STYLED = 9,
  COL_SCALE_MIN = 10,
  COL_SCALE_MAX = 11,
};

inline constexpr int kLayerColumnCount = 12;

struct TLayerColumnSpec {
  const char* header;  // UTF-8
  int width;           // pixels
};

const std::array<TLayerColumnSpec, kLayerColumnCount>& LayerColumns();

// What a click on a column changed, so that the grid knows what to redraw.
enum class TClickEffect { None, Param, ParamAndMap, EditLayer, StartTyping };

// The layer name shown: after the last "\", ":" or "/", cut before the first ".".
QString ShortLayerName(std::string_view layerName);
// "NoneSel", "PointSel", "RectSel" or "AllSel".
QString SelectModeText(uint32_t interaction);
// "Max" for 1e14, else two decimals with the process's decimal separator.
QString ScaleLimitText(double limit);
// Whether a box column is ticked; false for columns without a box.
bool IsBoxColumn(int column);
bool BoxTicked(int column, const TLayerViewParam& param, bool isEditLayer);

// Applies a click on a parameter column to the record; Param / ParamAndMap
// when the record changed, None for columns the record does not hold.
TClickEffect ClickParam(int column, TLayerViewParam& param);

// Label-field typing: a digit appended, the last digit taken off; 32-bit
// two's-complement wrapping.
int32_t AppendDigit(int32_t value, int digit);
int32_t DropDigit(int32_t value);

}  // namespace polvex
