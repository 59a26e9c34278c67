#pragma once
// A commit's record on disk: written whole under a temporary name, flushed
// and renamed into place; read back only from a regular file of bounded size
// whose every field parses. It holds the table's stem, which the hidden
// names of a table with a long name do not show.
#include <string>
#include <string_view>
#include <sys/types.h>

#include "platform/staged_commit.h"

namespace platform {

// The name the record is written under before it is renamed into place.
std::string PartialRecordPath(const std::string& recordPath);

// Writes the record whole and flushes it and the folder; 0, or the errno of
// the failure (nothing is left then).
int WriteStagedCommitRecord(const StagedCommit& commit, const std::string& recordPath);

// What the record's name of a table held when it was read.
struct RecordedCommit {
  enum class Found {
    kNothing,     // no record
    kUnreadable,  // something that cannot be read, or that names anything but the table's own staged set
    kCommit,      // the commit of the table's own staged set: `commit` and `owner` hold
  };
  Found found = Found::kNothing;
  uid_t owner = 0;  // of the file the commit was read from, as its open descriptor tells
  StagedCommit commit;
};

// The table's record, its name looked up once: its commit and owner come
// from one open file, whatever the name holds by the time they are used.
RecordedCommit ReadStagedCommitRecord(const TableFiles& table);

// The length of the prefix of `name` that is a staged set's name of the
// table whose hidden names start with `hidden` (hidden + "." + 8
// hexadecimal digits + "~"), or 0.
size_t TemporaryStemLength(std::string_view name, std::string_view hidden);

// An extension with its dot and no other dot or slash.
bool IsExtension(std::string_view extension);

}  // namespace platform
