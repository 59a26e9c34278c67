#pragma once
// The context menu of the panel's base-map list. Its items act on the map
// folder of the selected entry and are enabled only for one (ids 1100 to 2000).
#include <functional>

class QListWidget;
class QMenu;

namespace pv {

// The item "Не добавлять при след.загрузке" calls dontLoad with the selected
// entry's map id. The menu belongs to the list.
QMenu* MakeMapsListMenu(QListWidget* list, std::function<void(int mapId)> dontLoad);

}  // namespace pv
