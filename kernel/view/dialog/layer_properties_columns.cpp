/*
 * Supplies the layer-properties grid's fixed column table, turns layer values into the text shown
 * in cells, and applies a click on a parameter column to a TLayerViewParam. The click result tells
 * the grid whether only the row or also the map needs redrawing.
 */
#include "kernel/view/dialog/layer_properties_columns.h"

#include "platform/cp1251.h"
#include "platform/number_format.h"

namespace polvex {

namespace {

// ScaleLimitText compares exactly against this value, so any other limit, even a larger one, is
// printed as a number.
constexpr double kNoScaleLimit = 1e14;

}  // namespace

const std::array<TLayerColumnSpec, kLayerColumnCount>& LayerColumns() {
  // Built once on the first call; the entries follow the TLayerColumn values in order.
  static const std::array<TLayerColumnSpec, kLayerColumnCount> columns = {{
      {"№", 20},
      {"Название", 120},
      {"Показ", 40},
      {"Выбор", 50},
      {"Редак.", 40},
      {"Прозр.", 40},
      {"50%", 40},
      {"Инд.метки", 80},
      {"Обр.", 40},
      {"ВизВыб.", 50},
      {"ScMin", 40},
      {"ScMax", 40},
  }};
  return columns;
}

QString ShortLayerName(std::string_view layerName) {
  // For example, "C:\maps\roads.v1.lay" becomes "roads.v1.lay", then "roads". A name with no '.'
  // is kept whole, because substr(0, npos) takes all of it.
  const size_t folderEnd = layerName.find_last_of("\\:/");
  std::string_view name = folderEnd == std::string_view::npos ? layerName : layerName.substr(folderEnd + 1);
  name = name.substr(0, name.find('.'));
  return platform::FromCp1251(name);
}

QString SelectModeText(uint32_t interaction) {
  switch (interaction) {
    case 0: return QStringLiteral("NoneSel");
    case 1: return QStringLiteral("PointSel");
    case 2: return QStringLiteral("RectSel");
    // Every value above 2, including 0xFFFFFFFF, shows as AllSel.
    default: return QStringLiteral("AllSel");
  }
}

QString ScaleLimitText(double limit) {
  if (limit == kNoScaleLimit) return QStringLiteral("Max");
  return QString::fromStdString(platform::FloatToStrFixed(limit, 2, platform::DecimalSeparator()));
}

bool IsBoxColumn(int column) {
  switch (column) {
    case COL_VISIBLE:
    case COL_EDIT:
    case COL_TRANSPARENT:
    case COL_HALF:
    case COL_REVERSE:
    case COL_SELECTION_STYLED: return true;
    default: return false;
  }
}

bool BoxTicked(int column, const TLayerViewParam& param, bool isEditLayer) {
  switch (column) {
    case COL_VISIBLE: return param.visible != 0;
    case COL_EDIT: return isEditLayer;
    case COL_TRANSPARENT: return param.transparentLayer != 0;
    // Any opacity other than 255 ticks the box, for example 200.
    case COL_HALF: return param.opacity != 255;
    case COL_REVERSE: return param.reverseOrder != 0;
    case COL_SELECTION_STYLED: return param.selectionStyled != 0;
    default: return false;
  }
}

TClickEffect ClickParam(int column, TLayerViewParam& param) {
  // Any nonzero flag becomes 0 and zero becomes 1.
  auto invert = [](int32_t& flag) { flag = flag == 0 ? 1 : 0; };
  switch (column) {
    case COL_VISIBLE: invert(param.visible); return TClickEffect::ParamAndMap;
    case COL_TRANSPARENT: invert(param.transparentLayer); return TClickEffect::ParamAndMap;
    case COL_REVERSE: invert(param.reverseOrder); return TClickEffect::ParamAndMap;
    // An opacity such as 200 goes to 255 on a click, not to 128.
    case COL_HALF: param.opacity = param.opacity == 255 ? 128 : 255; return TClickEffect::ParamAndMap;
    case COL_SELECTION_STYLED: invert(param.selectionStyled); return TClickEffect::Param;
    case COL_SELECT:
      // Cycles 0, 1, 2, 0xFFFFFFFF and back to 0; any other value restarts at 0.
      switch (param.interaction) {
        case 0: param.interaction = 1; break;
        case 1: param.interaction = 2; break;
        case 2: param.interaction = 0xFFFFFFFFu; break;
        default: param.interaction = 0; break;
      }
      return TClickEffect::Param;
    default: return TClickEffect::None;
  }
}

int32_t AppendDigit(int32_t value, int digit) {
  // The unsigned arithmetic wraps instead of overflowing a signed value: 214748364 with digit 8
  // gives 2147483648, which reads back as -2147483648.
  const uint32_t wrapped = static_cast<uint32_t>(value) * 10u + static_cast<uint32_t>(digit);
  return static_cast<int32_t>(wrapped);
}

// Division truncates toward zero, so -123 becomes -12.
int32_t DropDigit(int32_t value) { return value / 10; }

}  // namespace polvex
