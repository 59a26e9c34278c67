/*
 * Opens one archive entry through the loaded libzip after checking its stated size, then hands out
 * its bytes in pieces; ReadMore never reads past that size and marks the stream damaged when a
 * read comes up short.
 */
#include "app/spreadsheets/sheet_zip_entry.h"

#include "app/spreadsheets/sheet_reader.h"

#include <algorithm>

namespace pv {

TZipEntryStream::TZipEntryStream(zip_t* archive, const std::string& name) {
  const TZipApi* zip = ZipApi();
  if (!zip) return;
  zip_stat_t stat;
  zip->stat_init(&stat);
  if (zip->stat(archive, name.c_str(), 0, &stat) != 0) {
    missing_ = true;
    return;
  }
  if (!(stat.valid & ZIP_STAT_SIZE)) return;
  // No more than the size the archive states is ever read.
  if (stat.size > static_cast<zip_uint64_t>(kMaxSheetEntryBytes)) {
    tooLarge_ = true;
    return;
  }
  entry_.reset(zip->fopen(archive, name.c_str(), 0));
  left_ = stat.size;
}

bool TZipEntryStream::ReadMore(std::string& buffer, size_t count) {
  if (!entry_ || damaged_ || left_ == 0) return false;
  // Example: with 1.5 MiB left and 1 MiB asked, this read takes 1 MiB, the next takes 0.5 MiB, and
  // the third returns false with Damaged still false.
  const size_t wanted = static_cast<size_t>(std::min<unsigned long long>(count, left_));
  const size_t old = buffer.size();
  buffer.resize(old + wanted);
  size_t done = 0;
  while (done < wanted) {
    const zip_int64_t got = ZipApi()->fread(entry_.get(), buffer.data() + old + done, wanted - done);
    if (got <= 0) {
      damaged_ = true;
      buffer.resize(old);
      return false;
    }
    done += static_cast<size_t>(got);
  }
  left_ -= wanted;
  return true;
}

}  // namespace pv
