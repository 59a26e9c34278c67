/*
 * Finds the program's Maps folder by listing the program folder and matching the name without
 * regard to case.
 */
#include "webmap/catalog/program_maps_folder.h"

#include "webmap/catalog/folder_listing.h"

#include <QFile>

namespace pv {

std::filesystem::path ProgramMapsFolder(const QString& programDir) {
  const std::filesystem::path base(QFile::encodeName(programDir).toStdString());
  return FindFolderNoCase(ListFolderSorted(base), "Maps").value_or(base / "Maps");
}

}  // namespace pv
