#pragma once
// The extensions the files of a shapefile and of a MapInfo table may have:
// what their writers stage and move into place, and what goes of an old set
// that the new one does not bring. Nothing else of the table's name is ever
// moved or removed by a commit.
#include "platform/staged_commit.h"

namespace polvex {

inline const platform::SetExtensions& ShapefileSetExtensions() {
  static const platform::SetExtensions extensions{".shp", ".shx", ".dbf", ".cpg", ".qix", ".sbn", ".sbx"};
  return extensions;
}

inline const platform::SetExtensions& MapInfoSetExtensions() {
  static const platform::SetExtensions extensions{".tab", ".dat", ".map", ".id", ".ind"};
  return extensions;
}

}  // namespace polvex
