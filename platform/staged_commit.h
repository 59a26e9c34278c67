#pragma once
// The commit of a staged file set as a record on disk, so that a process
// killed while it moves the set into place leaves a commit that the next
// reader or writer of the table finishes.
//
// What a commit holds to:
// - It touches only the exact names of its own table's set: of the
//   extensions the table's format uses (any case), the staged files
//   ("." + stem + "." + 8 hexadecimal digits + "~" + extension), their
//   reservation (that name without extension), the table's files
//   (stem + extension), its record and its lock file. Nothing else is ever
//   removed, renamed or changed in mode.
// - No path is followed through a symbolic link (lstat, O_NOFOLLOW); every
//   file it opens is opened without blocking (O_NONBLOCK) and used only when
//   it is a regular file (fstat).
// - The record names each staged file with its identity (device, inode,
//   size, modification time) and the identity of the file it replaces, and
//   each file of the old set it removes with that file's identity. It is
//   written only once the staged files and the folder are flushed to disk.
// - A commit is carried out only while all of that still holds, and the
//   record and the staged files belong to the user who finishes it: each staged
//   file is still under its staged name with its identity and the file it
//   replaces is still the one recorded, or it has already been moved into
//   place. A record that does not hold, or cannot be read, is left as it is
//   and never acted on; a reader then reads the table as it finds it.
// - Commits of one table are serialised by the table's lock (table_lock.h):
//   a writer takes it before it records its commit and holds it until the
//   record is gone; whoever finishes a commit another left holds it too.
//   A writer never removes a staged set whose reservation a live writer holds.
#include <string>
#include <vector>

#include "platform/file_identity.h"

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
  kNone,        // nothing to finish
  kFinished,    // a commit of the table's own staged set, finished now
  kUnfinished,  // a record that does not hold, or that could not be finished; left as it is
};

// The extensions (with their dots) of the files in the folder named `stem`
// followed by one extension.
std::vector<std::string> ExtensionsOf(const std::string& folder, const std::string& stem);

// The record's path for a table: the table's folder, "." + its name + ".commit~".
std::string StagedCommitRecordPath(const std::string& folder, const std::string& stem, const std::string& extension);

// The extensions (with their dots, any case) that the files of one kind of
// table may have; a commit moves and removes files of these alone.
using SetExtensions = std::vector<std::string>;

// The commit of the staged set `temporaryStem`: every staged file gets the
// permissions of the regular file it replaces and is flushed to disk, then
// the folder. The old set's files that the new one brings under another case
// of their extension, and those of the set's other extensions that it does
// not bring, are removed with it. 0, or the errno of the failure (EINVAL for
// a staged file that is not a regular file or not of the set's extensions).
int PrepareStagedCommit(const std::string& folder, const std::string& stem, const std::string& temporaryStem,
                        const SetExtensions& extensions, StagedCommit& commit);

// Whether the commit names files of the set's extensions alone, every one
// still as recorded or already moved, and its staged files are this user's.
bool StagedCommitHolds(const StagedCommit& commit, const SetExtensions& extensions);

// Moves the staged files into place, removes the old set's files, the
// reservation and the record; with the table's lock held. Nothing is done
// when the commit does not hold (ESTALE). 0, or the errno of the first move
// that failed (the record stays then).
int CarryOutStagedCommit(const StagedCommit& commit, const SetExtensions& extensions, const std::string& recordPath);

// Finishes, with the table's lock already held, the commit whose record lies
// beside the table when it is the table's own and holds.
LeftCommit FinishRecordedCommit(const std::string& folder, const std::string& stem, const std::string& extension,
                                const SetExtensions& extensions);

// What a reader calls before it opens a table (UTF-8 path of its main
// file): with no record beside it nothing is done; a record that holds is
// finished under the table's lock; anything else is left alone.
LeftCommit FinishStagedCommit(const std::string& target, const SetExtensions& extensions);

// Removes staged sets of the name `stem` that no live writer holds (what a
// writer killed before its commit left), and the partial record of a writer
// killed while it wrote it; with the table's lock held. A reservation that
// is not a regular file keeps its set, and so does a set with a file of an
// extension outside `extensions`: it is another format's table of the same
// name, whose left commit may still need it.
void RemoveAbandonedStagedSets(const std::string& folder, const std::string& stem, const std::string& extension,
                               const SetExtensions& extensions);

}  // namespace platform
