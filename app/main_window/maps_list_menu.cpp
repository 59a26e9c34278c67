/*
 * Builds the base-map list's context menu from two actions. Each action's enabled state is worked
 * out again every time the menu is about to show and whenever the list's current item changes. A
 * triggered action calls its command with the current item's map id, but only if that id is in the
 * folder range. The menu is a child of the list and pops up at the right-clicked point of the
 * list's viewport.
 */
#include "app/main_window/maps_list_menu.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

#include <utility>

namespace pv {

namespace {

// Both bounds are inclusive, so 1100 and 2000 are folders; 0, the id given for no selection, never
// is.
constexpr int kFirstFolderId = 1100;
constexpr int kLastFolderId = 2000;

// The selected entry's map id, or 0 when none is selected.
int SelectedMapId(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

bool IsMapFolder(int mapId) { return mapId >= kFirstFolderId && mapId <= kLastFolderId; }

// An item that runs the command with the selected map folder's id and is
// enabled only while a map folder is selected.
void AddFolderItem(QMenu* menu, QListWidget* list, const char* name, const QString& caption,
                   std::function<void(int mapId)> command) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QString::fromLatin1(name));
  const auto enable = [list, item] { item->setEnabled(IsMapFolder(SelectedMapId(list))); };
  QObject::connect(menu, &QMenu::aboutToShow, item, enable);
  QObject::connect(list, &QListWidget::currentItemChanged, item, enable);
  // The id is read again when the action fires, so a selection change after the menu opened is
  // honoured; an empty command is skipped.
  QObject::connect(item, &QAction::triggered, item, [list, command = std::move(command)] {
    const int id = SelectedMapId(list);
    if (IsMapFolder(id) && command) command(id);
  });
  enable();
}

}  // namespace

QMenu* MakeMapsListMenu(QListWidget* list, TMapsListCommands commands) {
  auto* menu = new QMenu(list);
  menu->setObjectName(QStringLiteral("pmMapsList"));
  AddFolderItem(menu, list, "mShowDir", QStringLiteral("Открыть папку"), std::move(commands.showDir));
  AddFolderItem(menu, list, "mDontLoad", QStringLiteral("Не добавлять при след.загрузке"),
                std::move(commands.dontLoad));
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                   [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
  return menu;
}

}  // namespace pv
