/*
 * Opens a table's file set through WholeTableRead, waiting up to the read lock time, and warns
 * once when an unfinished save is left; Name keeps the layer's spelling when the path is
 * unchanged.
 */
#include "kernel/layerfiles/unfinished_save.h"

#include "kernel/layerfiles/table_file_sets.h"
#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

SettledTable::SettledTable(TLayer& layer, const std::string& name, const platform::SetExtensions& extensions)
    : name_(name), read_(platform::Cp1251ToUtf8(name), extensions, kReadLockWait) {
  if (read_.Left() != platform::LeftCommit::kUnfinished) return;
  layer.ShowError(platform::Utf8ToCp1251("Найдено незавершённое сохранение, таблица читается как есть: ") + name, "Error",
                  platform::MB_OK);
}

std::string SettledTable::Name() const {
  // Otherwise the settled path is converted back to Windows-1251.
  return read_.Path() == platform::Cp1251ToUtf8(name_) ? name_ : platform::Utf8ToCp1251(read_.Path());
}

}  // namespace polvex
