/*
 * Returns the version constant of program_identity.h as a QString read as Latin-1.
 */
#include "webmap/util/program_version.h"

#include "webmap/util/program_identity.h"

namespace pv {

QString GetExeFileVersion() { return QString::fromLatin1(kProgramVersion); }

}  // namespace pv
