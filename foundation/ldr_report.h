#pragma once

#include "platform/classlib/cstring.h"

// Shows a file system problem in a message box; format holds one %s for the name.
void LdrReport(const char* format, const CString& name);

// Messages of the file system.
constexpr const char* kLdrFileNotFound = "File not found: %s";
constexpr const char* kLdrDamagedArchive = "Damaged archive skipped: %s";
constexpr const char* kLdrDamagedCompressed = "Damaged compressed file skipped: %s";
constexpr const char* kLdrCannotRead = "Cannot read file: %s";
