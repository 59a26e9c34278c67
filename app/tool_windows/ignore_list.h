#pragma once
// Map folders the user chose not to load at the next start. The list lives in
// maps/blacklist.ini of the program folder: one section per map GUID, with
// the key "title" naming the map as it was when it was added. Only section
// names are read; only entries added during this run are written, each once.
#include "webmap/settings/default_value.h"

#include <QString>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pv {

class TMapParams;

class TIgnorScripsList : public TDefaultIniValue {
 public:
  // GUIDs in file order, then those added during the run (Windows-1251 bytes).
  std::vector<std::string> GUIDs() const;
  // Whether the list holds the GUID, without regard to case.
  bool Contains(const std::string& guid) const;
  // Appends the entry's GUID unless the list holds it already.
  void Add(const TMapParams& entry);

 protected:
  explicit TIgnorScripsList(QString fileName) : TDefaultIniValue(std::move(fileName)) {}
  void Load() override;
  // Writes "title" for the entries added during this run; a file that cannot
  // be written is reported in a message box.
  void Save() override;

 private:
  struct Item {
    std::string guid;
    std::string addedTitle;  // title of an entry added during this run
    bool added = false;
  };
  std::vector<Item> items_;
};

// The list's file in the program's maps folder (ProgramMapsFolder): the file
// found there without regard to case, or "blacklist.ini" there when none exists.
QString IgnoreListFile(const std::filesystem::path& mapsFolder);

}  // namespace pv
