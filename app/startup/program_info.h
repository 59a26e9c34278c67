#pragma once
// The program's name, caption and version.
#include "webmap/util/program_identity.h"

namespace pv {

inline constexpr char kMainCaption[] = "Карта Тарвенского края";

}  // namespace pv
