#pragma once
// What a save of a table through a staged file set adds to its reports: the
// cause of a failure that its own message would not tell (the table's lock,
// a name too long for the set's files), and, once a process, that saves on a
// disk without locks are not protected from a second writer.
#include <string>

#include "platform/staged_file_set.h"

namespace polvex {

class TLayer;

// ": " and the cause (Windows-1251), or empty when the failure is told by
// the save's own message.
std::string StagedSaveFailureText(const platform::StagedFileSet& files);

// After a save went on without the table's lock: says so, once a process.
void ReportUnserialisedSave(TLayer& layer, const platform::StagedFileSet& files);

}  // namespace polvex
