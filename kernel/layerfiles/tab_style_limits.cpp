// The different pens, brushes, symbols and fonts a layer's objects would
// give a MapInfo table, counted as the table tells them apart.
#include "kernel/layerfiles/tab_style_limits.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "kernel/model/layer.h"
#include "kernel/model/styles/style_records.h"
#include "kernel/model/styles/style_registry.h"
#include "platform/cp1251.h"

namespace polvex {

namespace {

constexpr size_t kMostTableStyles = 255;

// The style ids the objects use, each once; -1 stands for ids no style has.
class TUsedIds {
 public:
  explicit TUsedIds(int32_t count) : used_(static_cast<size_t>(count) + 1, 0) {}
  void Add(int32_t id) {
    const size_t at = id >= 0 && static_cast<size_t>(id) + 1 < used_.size() ? static_cast<size_t>(id) + 1 : 0;
    if (!used_[at]) ids_.push_back(at == 0 ? -1 : id);
    used_[at] = 1;
  }
  const std::vector<int32_t>& Ids() const { return ids_; }

 private:
  std::vector<char> used_;  // by id + 1; place 0 for unknown ids
  std::vector<int32_t> ids_;
};

struct TDistinctStyles {
  std::set<std::tuple<int32_t, uint32_t, uint32_t>> pens;
  std::set<std::tuple<uint32_t, uint32_t, int32_t, int32_t>> brushes;
  std::set<std::tuple<int32_t, int32_t, uint32_t>> symbols;
  std::set<std::string> fonts;
};

// The styles as the table tells them apart (a missing style as the writer
// writes it in its place).
TDistinctStyles DistinctStyles(TLayer& layer) {
  TUsedIds pens(layer.Styles().pens.Count()), brushes(layer.Styles().brushes.Count()),
      symbols(layer.Styles().symbols.Count()), fontSymbols(layer.Styles().symbols.Count());
  TDistinctStyles styles;
  for (const auto& object : layer.Content().objects) {
    if (object->type >= FT_POLYLINE && object->type <= FT_ELLIPSE) pens.Add(object->pen);
    if (IsAreaType(object->type)) brushes.Add(object->brush);
    if (IsPointType(object->type)) symbols.Add(object->symb);
    if (IsPointType(object->type) && object->type != FT_SYMBOL) fontSymbols.Add(object->symb);
    if (object->type == FT_TEXT && object->Extras().text) styles.fonts.insert(object->Extras().text->fontName);
  }
  for (const int32_t id : pens.Ids()) {
    const TIdPen* pen = FindPen(layer, id);
    styles.pens.emplace(pen ? std::tuple(pen->width, pen->pattern, pen->color) : std::tuple(1, 0u, 0u));
  }
  for (const int32_t id : brushes.Ids()) {
    const TIdBrush* brush = FindBrush(layer, id);
    styles.brushes.emplace(brush ? std::tuple(brush->foreColor, brush->backColor, brush->style, brush->transparent)
                                 : std::tuple(0xFFFFFFu, 0xFFFFFFu, 0, 0));
  }
  for (const int32_t id : symbols.Ids()) {
    const TIdSymb* symbol = FindSymb(layer, id);
    styles.symbols.emplace(symbol ? std::tuple(symbol->number, symbol->size, symbol->color) : std::tuple(48, 12, 0u));
  }
  for (const int32_t id : fontSymbols.Ids()) {
    const TIdSymb* symbol = FindSymb(layer, id);
    styles.fonts.insert(symbol ? symbol->name : std::string("Arial"));
  }
  return styles;
}

// "стилей линий: 300" when over the limit, joined to those before by ", ".
void AddCount(std::string& counts, const char* kind, size_t count) {
  if (count <= kMostTableStyles) return;
  if (!counts.empty()) counts += ", ";
  counts += std::string(kind) + ": " + std::to_string(count);
}

}  // namespace

std::string TabStyleLimitText(TLayer& layer, const std::string& fileName) {
  const TDistinctStyles styles = DistinctStyles(layer);
  std::string counts;
  AddCount(counts, "стилей линий", styles.pens.size());
  AddCount(counts, "заливок", styles.brushes.size());
  AddCount(counts, "символов", styles.symbols.size());
  AddCount(counts, "шрифтов", styles.fonts.size());
  if (counts.empty()) return {};
  return platform::Utf8ToCp1251("Таблица MapInfo хранит не больше 255 разных стилей линий, заливок, символов и "
                                "шрифтов, а у объектов слоя их больше (" + counts + "). Таблица не записана: ") +
         fileName;
}

}  // namespace polvex
