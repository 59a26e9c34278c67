#pragma once
// The extensions the files of a shapefile and of a MapInfo table may have:
// what their writers stage and move into place, and what goes of an old set
// that the new one does not bring. Nothing else of the table's name is ever
// moved or removed by a commit. The first is the main file's, as the
// writers write it. And how long a save or a reader of a table waits for
// the table's lock.
#include <chrono>
#include <string_view>

#include "platform/ascii_text.h"
#include "platform/staged_commit.h"
#include "platform/table_name.h"

namespace polvex {

inline const platform::SetExtensions& ShapefileSetExtensions() {
  static const platform::SetExtensions extensions{".shp", ".shx", ".dbf", ".cpg", ".qix", ".sbn", ".sbx"};
  return extensions;
}

inline const platform::SetExtensions& MapInfoSetExtensions() {
  static const platform::SetExtensions extensions{".tab", ".dat", ".map", ".id", ".ind"};
  return extensions;
}

// A MapInfo interchange file: its .mif and .mid only, so that writing one
// leaves a table of the same name alone.
inline const platform::SetExtensions& MifSetExtensions() {
  static const platform::SetExtensions extensions{".mif", ".mid"};
  return extensions;
}

// Whether a file name (any case of its extension) names an interchange file.
inline bool IsInterchangeName(std::string_view name) {
  return name.size() >= 4 && platform::EqualsNoCase(name.substr(name.size() - 4), ".mif");
}

// The extensions of the set a MapInfo file name belongs to.
inline const platform::SetExtensions& MapInfoSetOf(std::string_view name) {
  return IsInterchangeName(name) ? MifSetExtensions() : MapInfoSetExtensions();
}

// A save waits this long for the saves of other tables of its folder to
// move their files; then it fails, naming the folder.
inline constexpr std::chrono::milliseconds kSaveLockWait{3000};
// A reader waits at most this long for a save of the table under way; then
// it reads the set that save recorded where its files lie.
inline constexpr std::chrono::milliseconds kReadLockWait{1000};

}  // namespace polvex
