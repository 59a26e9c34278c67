/*
 * Turns a table's object boxes into map-projection boxes that touch the tile grid, or gives a
 * refusal text for the log.
 */
#include "webmap/tiles/table_preload.h"

#include <optional>
#include <utility>

#include "webmap/tiles/table_object_boxes.h"

namespace pv {

namespace {

// Inclusive overlap test: a box that only touches the grid's edge still counts.
bool MeetsGrid(const TMapBox& box, const TTileGrid& grid) {
  return box.left <= grid.xmax && box.bottom <= grid.ymax && box.right >= grid.xmin && box.top >= grid.ymin;
}

TTablePreLoad Refused(std::string text) { return TTablePreLoad{{}, std::move(text)}; }

}  // namespace

TTablePreLoad TablePreLoadBoxes(const std::string& fileNameUtf8, int mapKind, const TTileGrid& grid) {
  const std::optional<TTableObjectBoxes> table = ReadTableObjectBoxes(fileNameUtf8);
  if (!table) return Refused("Не удалось открыть таблицу " + fileNameUtf8 + ".");
  if (table->boxes.empty()) return Refused("В таблице " + fileNameUtf8 + " нет объектов.");
  const std::string unsupported = "Система координат таблицы не поддерживается: " + table->coordSys + ". ";
  // Plain coordinates have no PROJ definition, so they cannot be placed on the map.
  if (table->projDefinition.empty()) return Refused(unsupported + "Координаты таблицы не привязаны к Земле.");
  const TTableToMap toMap(table->projDefinition, mapKind);
  if (!toMap.Valid()) return Refused(unsupported + "Её не удалось перевести в географические координаты.");
  TTablePreLoad result;
  for (const TMapBox& box : table->boxes) {
    const std::optional<TMapBox> onMap = toMap.Convert(box);
    // Boxes that fail to convert or lie wholly off the grid are dropped without a message.
    if (onMap && MeetsGrid(*onMap, grid)) result.boxes.push_back(*onMap);
  }
  // Only when every box was dropped does the result carry a refusal.
  if (result.boxes.empty()) result.refusal = "Объекты таблицы лежат вне карты: загружать нечего.";
  return result;
}

}  // namespace pv
