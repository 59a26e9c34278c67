#pragma once
// The commit of a staged file set as a record on disk, so that a process
// killed while it moves the set into place leaves a commit that the next
// access of the target finishes. The record (a hidden file beside the
// target, written whole under a temporary name and renamed into place) names
// the staged set's temporary name, the extensions it moves and the old
// set's extensions it makes stale. It is written only once every file of the
// set is complete, so finishing it always moves the whole new set in.
#include <string>
#include <vector>

namespace platform {

struct StagedCommit {
  std::string folder;         // with its trailing slash, or empty for the current folder
  std::string stem;           // the target's name without its extension
  std::string temporaryStem;  // the staged set's name, without folder
  std::vector<std::string> moved;     // extensions staged under the temporary name, with their dots
  std::vector<std::string> outdated;  // extensions of the old set that go when the new one has none
};

// The extensions (with their dots) of the files in the folder named `stem`
// followed by one extension.
std::vector<std::string> ExtensionsOf(const std::string& folder, const std::string& stem);

// The record's path for a target: the target's folder, "." + its name + ".commit~".
std::string StagedCommitRecordPath(const std::string& folder, const std::string& stem, const std::string& extension);

// Writes the record whole; 0, or the errno of the failure (nothing is left then).
int WriteStagedCommitRecord(const StagedCommit& commit, const std::string& recordPath);

// Moves every staged file still under the temporary name into place (each
// taking the permissions of the file it replaces), removes the old set's
// stale files, then the reservation and the record. Safe to repeat: files
// already moved are not looked for again. 0, or the errno of the first move
// that failed (the record stays, so that a later access finishes it).
int CarryOutStagedCommit(const StagedCommit& commit, const std::string& recordPath);

// Finishes a commit that a killed writer left for the target (UTF-8 path of
// the set's main file), if there is one. Readers and writers of a set call it
// before they touch it.
void FinishStagedCommit(const std::string& target);

// Removes staged sets of the name `stem` that no live writer holds (what a
// writer killed before its commit left), and the unfinished record of a
// writer killed while it wrote that.
void RemoveAbandonedStagedSets(const std::string& folder, const std::string& stem, const std::string& extension);

}  // namespace platform
