#pragma once
// The program's version text.
#include <QString>

namespace pv {

// "1.0.0.0": the version the program is built as.
QString GetExeFileVersion();

}  // namespace pv
