#pragma once
// Opening the tile cache's file: the file made for the user alone when it is
// missing, given the current layout when it is new, or brought up to it when
// it is older. A cache manager starts from what this returns, so the opening
// (which syncs a new file to disk several times) can run on any thread.
#include <QString>

#include <memory>
#include <string_view>

namespace pv {

class TSQLiteDatabase;

struct TOpenedCacheFile {
  TOpenedCacheFile();
  ~TOpenedCacheFile();
  TOpenedCacheFile(TOpenedCacheFile&&) noexcept;
  TOpenedCacheFile& operator=(TOpenedCacheFile&&) noexcept;

  std::unique_ptr<TSQLiteDatabase> db;
  // The layout version the file had before it was opened (new files: the current one).
  int openedVersion = 0;
};

// A new file gets the alias and tiles table of the first map (its GUID in
// Windows-1251, when given) with its own tables. Throws when the file cannot
// be opened, made or upgraded; nothing is kept then.
TOpenedCacheFile OpenCacheFile(const QString& fileName, std::string_view firstMapGuid = {});

}  // namespace pv
