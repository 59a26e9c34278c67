#pragma once
// The program's folder of map folders.
#include <QString>

#include <filesystem>

namespace pv {

// The folder named "Maps" without regard to case inside the program folder;
// the program folder plus "Maps" when there is none.
std::filesystem::path ProgramMapsFolder(const QString& programDir);

}  // namespace pv
