#pragma once
// Reading an entry of a zip archive (an Office Open XML workbook's parts)
// piece by piece. A missing or damaged entry, or one that unpacks to more
// than the sheet reader's limit, fails.
#include "app/spreadsheets/zip_library.h"

#include <memory>
#include <string>

namespace pv {

struct ZipArchiveCloser {
  void operator()(zip_t* archive) const { ZipApi()->discard(archive); }
};
using ZipArchivePtr = std::unique_ptr<zip_t, ZipArchiveCloser>;

class TZipEntryStream {
 public:
  TZipEntryStream(zip_t* archive, const std::string& name);
  bool IsOpen() const { return entry_ != nullptr; }
  // Whether the entry is there but unpacks to more than kMaxSheetEntryBytes.
  bool TooLarge() const { return tooLarge_; }
  bool Missing() const { return missing_; }
  // Appends up to `count` more bytes to `buffer`; false when nothing is left
  // or the entry is damaged (Damaged tells which).
  bool ReadMore(std::string& buffer, size_t count);
  bool Damaged() const { return damaged_; }

 private:
  struct EntryCloser {
    void operator()(zip_file_t* entry) const { ZipApi()->fclose(entry); }
  };
  std::unique_ptr<zip_file_t, EntryCloser> entry_;
  unsigned long long left_ = 0;
  bool damaged_ = false;
  bool tooLarge_ = false;
  bool missing_ = false;
};

}  // namespace pv
