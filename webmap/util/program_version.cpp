#include "webmap/util/program_version.h"

#include "app/program_info.h"

namespace pv {

QString GetExeFileVersion() { return QString::fromLatin1(kProgramVersion); }

}  // namespace pv
