#pragma once
// What a reader of a table does first about a save under way or one that
// another process left beside it (platform/whole_table_read.h): it opens the
// table's files through a SettledTable, which finishes a left save when it
// is provably the table's own and complete, or finds the whole set it
// recorded, and otherwise says once, through the layer's error report, that
// an unfinished save was found and which table is read as it is.
#include <string>

#include "platform/whole_table_read.h"

namespace polvex {

class TLayer;

class SettledTable {
 public:
  // `name`: the table's file as the layer names it (Windows-1251).
  SettledTable(TLayer& layer, const std::string& name, const platform::SetExtensions& extensions);

  // The path (UTF-8) and the name (Windows-1251) to open the table from.
  const std::string& Path() const { return read_.Path(); }
  std::string Name() const;
  // Every file of the table is open.
  void Opened() { read_.Opened(); }

 private:
  std::string name_;
  platform::WholeTableRead read_;
};

}  // namespace polvex
