#pragma once
// The context menu of the panel's base-map list. Its items act on the map
// folder of the selected entry and are enabled only for one (ids 1100 to 2000).
#include <functional>

class QListWidget;
class QMenu;

namespace pv {

// What the items do with the selected entry's map id.
struct TMapsListCommands {
  std::function<void(int mapId)> showDir;   // "Открыть папку"
  std::function<void(int mapId)> dontLoad;  // "Не добавлять при след.загрузке"
};

// The menu belongs to the list.
QMenu* MakeMapsListMenu(QListWidget* list, TMapsListCommands commands);

}  // namespace pv
