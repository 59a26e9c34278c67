/*
 * Builds the base-map list's context menu. Its one item is enabled only while the selected entry's
 * id lies in the folder range, rechecked whenever the menu opens or the selection changes. The
 * menu is parented to the list and opens at the point in the list's viewport where it was
 * requested.
 */
#include "app/maps_list_menu.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace pv {

namespace {

// Inclusive bounds of map-folder ids.
constexpr int kFirstFolderId = 1100;
constexpr int kLastFolderId = 2000;

// The selected entry's map id, or 0 when none is selected.
int SelectedMapId(const QListWidget* list) {
  const QListWidgetItem* item = list->currentItem();
  // The id is stored under Qt::UserRole; an item without one also yields 0.
  return item ? item->data(Qt::UserRole).toInt() : 0;
}

}  // namespace

QMenu* MakeMapsListMenu(QListWidget* list, std::function<void(int mapId)> dontLoad) {
  auto* menu = new QMenu(list);
  menu->setObjectName(QStringLiteral("pmMapsList"));
  QAction* mDontLoad = menu->addAction(QStringLiteral("Не добавлять при след.загрузке"));
  mDontLoad->setObjectName(QStringLiteral("mDontLoad"));
  const auto enable = [list, mDontLoad] {
    const int id = SelectedMapId(list);
    mDontLoad->setEnabled(id >= kFirstFolderId && id <= kLastFolderId);
  };
  QObject::connect(menu, &QMenu::aboutToShow, menu, enable);
  QObject::connect(list, &QListWidget::currentItemChanged, menu, enable);
  // The range is checked again on trigger, so a stale enabled state cannot pass an id outside it.
  QObject::connect(mDontLoad, &QAction::triggered, menu, [list, dontLoad = std::move(dontLoad)] {
    const int id = SelectedMapId(list);
    if (id >= kFirstFolderId && id <= kLastFolderId) dontLoad(id);
  });
  enable();
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                   [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
  return menu;
}

}  // namespace pv
