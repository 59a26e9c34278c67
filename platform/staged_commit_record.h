#pragma once
// A commit's record on disk: written whole under a temporary name, flushed
// and renamed into place; read back only from a regular file of bounded size
// whose every field parses. It holds the table's stem, which the hidden
// names of a table with a long name do not show.
#include <string>
#include <string_view>

#include "platform/staged_commit.h"

namespace platform {

// The name the record is written under before it is renamed into place.
std::string PartialRecordPath(const std::string& recordPath);

// Writes the record whole and flushes it and the folder; 0, or the errno of
// the failure (nothing is left then).
int WriteStagedCommitRecord(const StagedCommit& commit, const std::string& recordPath);

// The record's commit for the table; false when the record cannot be read
// or names anything but that table's own staged set. Whose record it is
// is not looked at here.
bool ReadStagedCommitRecord(const TableFiles& table, StagedCommit& commit);

// The length of the prefix of `name` that is a staged set's name of the
// table whose hidden names start with `hidden` (hidden + "." + 8
// hexadecimal digits + "~"), or 0.
size_t TemporaryStemLength(std::string_view name, std::string_view hidden);

// An extension with its dot and no other dot or slash.
bool IsExtension(std::string_view extension);

}  // namespace platform
