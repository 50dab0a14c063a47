#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// A directory that only this process uses, made on first use (mode 0700) under the directory
// named by TMP, else TMPDIR, else /tmp, and removed with its files when the process exits. Its
// name carries the process id, so one left behind by a crash can be told from one in use.
// Empty when it cannot be made.
const std::string& PrivateTempDirectory();

// Removes the private directories that processes of this program, no longer running, left behind
// (a crash skips the removal at exit). Only directories of this user, named as above, are
// touched; links are never followed. The program calls it at start.
void RemoveStalePrivateTempDirectories();

// Writes the bytes to a fresh file in the same directory and renames it over path, so a link
// planted at path is replaced, never followed. The file keeps the permissions of the regular
// file it replaces; a new one gets those of any new file. False, with errno telling why, when it
// cannot be written.
bool ReplaceFile(const std::string& path, const uint8_t* data, size_t size);

// Removes from the directory the temporary files of replacements that processes of this program,
// no longer running, left behind (killed while they wrote). Only regular files of this user,
// named as the replacements name them, are touched. The program calls it at start for its
// working directory.
void RemoveStaleReplaceFiles(const std::string& directory);

}  // namespace platform
