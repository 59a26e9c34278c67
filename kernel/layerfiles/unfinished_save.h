#pragma once
// What a reader of a table does first about a save that another process left
// beside it: finishes it when it is provably the table's own and complete,
// and otherwise says once, through the layer's error report, that an
// unfinished save was found and which table is read as it is.
#include <string>

#include "platform/staged_commit.h"

namespace polvex {

class TLayer;

// `name`: the table's main file as the system names it (UTF-8).
void SettleLeftSave(TLayer& layer, const std::string& name, const platform::SetExtensions& extensions);

}  // namespace polvex
