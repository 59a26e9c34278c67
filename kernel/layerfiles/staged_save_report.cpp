/*
 * Adds to a staged table save's reports the failure causes its own message would not tell, and
 * warns when a save ran without the table's lock. StagedSaveFailureText picks one cause from the
 * file set's lock state and error code; ReportUnserialisedSave speaks through the layer.
 */
#include "kernel/layerfiles/staged_save_report.h"

#include <atomic>
#include <cerrno>
#include <cstring>

#include "kernel/layerfiles/table_file_sets.h"
#include "kernel/model/layer.h"
#include "platform/cp1251.h"
#include "platform/message_box.h"

namespace polvex {

std::string StagedSaveFailureText(const platform::StagedFileSet& files) {
  std::string cause;
  // A lock wait that ran out is told with its length as count() / 1000, so 30000 reads as 30.
  if (files.LockFailed() && files.Failure() == EWOULDBLOCK)
    cause = "папку " + files.LockPath() + " дольше " + std::to_string(kSaveLockWait.count() / 1000) +
            " с держит заблокированной сохранение другой программы";
  else if (files.LockFailed())
    cause = "не удалось заблокировать папку " + files.LockPath() + " (" + std::strerror(files.Failure()) + ")";
  else if (files.Failure() == ENAMETOOLONG)
    cause = "имя таблицы с расширением длиннее 255 байт";
  // The empty result stays empty, so it can be appended as it is.
  return cause.empty() ? cause : platform::Utf8ToCp1251(": " + cause);
}

void ReportUnserialisedSave(TLayer& layer, const platform::StagedFileSet& files) {
  static std::atomic<bool> said{false};
  // exchange returns the old flag, so only the first save without a lock shows the warning, even
  // across threads; locked saves never set the flag.
  if (!files.Unserialised() || said.exchange(true)) return;
  layer.ShowError(platform::Utf8ToCp1251("Файловая система папки " + files.LockPath() +
                                         " не поддерживает блокировки: сохранения на этом диске не защищены "
                                         "от одновременной записи другой программой"),
                  "Error", platform::MB_OK);
}

}  // namespace polvex
