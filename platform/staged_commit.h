#pragma once
// The commit of a staged file set as a record on disk, so that a process
// killed while it moves the set into place leaves a commit that the next
// reader or writer of the table finishes.
//
// What a commit holds to:
// - One table, one name. The record, the staged sets and the lock of a
//   table follow from its folder, its stem and its kind (TableFilesOf), not
//   from the case its caller gave the extension, so t.SHP, t.shp and t.dbf
//   reach the same commit. A stem too long for the hidden names takes a
//   hash in them; a stem too long for its own files is refused
//   (ENAMETOOLONG) before anything is written.
// - It touches only the exact names of its own table's set: of the
//   extensions the table's kind uses (any case), the staged files (the
//   table's hidden name + "." + 8 hexadecimal digits + "~" + extension),
//   their reservation (that name without extension), the table's files
//   (stem + extension) and its record. Nothing else is ever removed, renamed
//   or changed in mode.
// - No path is followed through a symbolic link (lstat, O_NOFOLLOW); every
//   file it opens is opened without blocking (O_NONBLOCK) and used only when
//   it is a regular file (fstat).
// - The record names the table's stem, each staged file with its identity
//   (device, inode, size, modification time) and the identity of the file it
//   replaces, and each file of the old set it removes with that file's
//   identity. It is written only once the staged files and the folder are
//   flushed to disk.
// - Commits are serialised by the lock of the table's folder (table_lock.h),
//   which a writer holds from before it records its commit until the record
//   is gone, and whoever finishes a commit another left holds too. A lock
//   that dies with its holder leaves nothing that keeps another user out.
//   Where the file system keeps no locks, commits go on unserialised (the
//   writer says so, StagedFileSet::Unserialised) and left commits are still
//   finished.
// - The identities are checked before the record is written and again just
//   before the moves, and every moved file is checked in place after them:
//   a file that is not what was staged there fails the commit and its record
//   stays. Against writers that take the lock this makes a commit whole;
//   against programs that take none, the checks narrow the window in which
//   they may change a file, they cannot close it.
// - A left record is finished only when its identities still hold, and it
//   (the file its commit was read from, whatever its name holds later) and
//   its staged files belong to the user who finishes it; one that does
//   not hold, or cannot be read, is never acted on. The staged set a present
//   record names is never removed as abandoned, nor one whose reservation a
//   live writer holds; a new commit of the table supersedes it.
// - A reader (whole_table_read.h) gets the old set or the new one whole.
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/table_name.h"

namespace platform {

struct StagedMove {
  std::string extension;   // with its dot
  FileIdentity staged;     // the staged file
  FileIdentity replaced;   // what the table's file of this extension was; not present when there was none
};

struct StagedRemoval {
  std::string extension;  // a file of the old set that nothing of the new one describes
  FileIdentity identity;
};

struct StagedCommit {
  std::string folder;         // with its trailing slash, or empty for the current folder
  std::string stem;           // the table's name without its extension
  std::string temporaryStem;  // the staged set's name, without folder
  std::vector<StagedMove> moves;
  std::vector<StagedRemoval> removals;
};

// What the access of a table found of a commit left beside it.
enum class LeftCommit {
  kNone,         // nothing to finish
  kFinished,     // a commit of the table's own staged set, finished now
  kRecordedSet,  // a commit that holds but could not be finished now; its new set is read where it lies
  kUnfinished,   // a record that does not hold, or that could not be finished; left as it is
};

// The extensions (with their dots) of the files in the folder named `stem`
// followed by one extension.
std::vector<std::string> ExtensionsOf(const std::string& folder, const std::string& stem);

// The record's path: the table's folder, its hidden name + main extension + ".commit~".
std::string StagedCommitRecordPath(const TableFiles& table);

// The commit of the staged set `temporaryStem`: every staged file gets the
// permissions of the regular file it replaces and is flushed to disk, then
// the folder. The old set's files that the new one brings under another case
// of their extension, and those of the set's other extensions that it does
// not bring, are removed with it. 0, or the errno of the failure (EINVAL for
// a staged file that is not a regular file or not of the set's extensions).
int PrepareStagedCommit(const TableFiles& table, const std::string& temporaryStem, const SetExtensions& extensions,
                        StagedCommit& commit);

// Whether the commit names files of the set's extensions alone, every one
// still as recorded or already moved.
bool StagedCommitHolds(const StagedCommit& commit, const SetExtensions& extensions);

// Moves the staged files into place, checks each in place, removes the old
// set's files, the reservation and the record; with the table's lock held.
// Nothing is done when the commit does not hold (ESTALE). 0, or the errno
// of the first move that failed, or ESTALE for a moved file that is not
// what was staged (the record stays then).
int CarryOutStagedCommit(const StagedCommit& commit, const SetExtensions& extensions, const std::string& recordPath);

// Finishes, with the table's lock held (or none to be had), the commit whose
// record lies beside the table when it is this user's, of the table's own
// set, and holds.
LeftCommit FinishRecordedCommit(const TableFiles& table, const SetExtensions& extensions);

// Removes staged sets of the table that no live writer holds and no present
// record names (what a writer killed before its commit left), and the
// partial record of a writer killed while it wrote it; with the table's lock
// held. A reservation that is not a regular file keeps its set, and so does
// a set with a file of an extension outside `extensions`: it is another
// kind's table of the same name, whose left commit may still need it.
void RemoveAbandonedStagedSets(const TableFiles& table, const SetExtensions& extensions);

}  // namespace platform
