#include "kernel/layerfiles/unfinished_save.h"

#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"
#include "platform/staged_commit.h"

namespace polvex {

void SettleLeftSave(TLayer& layer, const std::string& name, const platform::SetExtensions& extensions) {
  if (platform::FinishStagedCommit(name, extensions) != platform::LeftCommit::kUnfinished) return;
  layer.ShowError(platform::Utf8ToCp1251("Найдено незавершённое сохранение, таблица читается как есть: " + name), "Error",
                  platform::MB_OK);
}

}  // namespace polvex
