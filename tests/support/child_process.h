#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// What the end-to-end tests need around the program they start: a command's output, a whole file,
// the screenshots it wrote and a bounded wait for its end.

// Standard output of a shell command; empty when it could not run.
std::string CommandOutput(const std::string& command);

// The file's bytes; empty when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Full paths of the ".bmp" files in the directory.
std::vector<std::string> Screenshots(const std::string& directory);

// Waits up to the given time for the child; true with its status when it ended.
bool WaitForChild(pid_t child, int& status, uint32_t milliseconds);
