#pragma once
// Files and folders the program creates for the user alone: folders 0700,
// files 0600, never writable by other local users.
#include <QString>

namespace pv {

// Creates the folder and its missing parents. True when it exists afterwards.
bool CreateUserFolder(const QString& folder);
// Creates an empty file with its missing folders; an existing file is left
// as it is. True when the file exists afterwards.
bool CreateUserFile(const QString& path);

}  // namespace pv
