#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/classlib/cstring.h"

class CArchive;

// The small files the game keeps in its working directory (settings, profiles, highscores).
//
// Up to maxBytes of the file's beginning; false when it cannot be opened or read.
bool ReadDataFile(const CString& name, std::vector<uint8_t>& bytes,
                  size_t maxBytes = std::numeric_limits<size_t>::max());

// Tells whether bytes read from a data file are sound in its format.
using DataFileCheck = std::function<bool(const std::vector<uint8_t>& bytes)>;

// Runs the writer on a storing archive and puts the result in place of the file through a fresh
// temporary file in the same folder, so a write that fails at any point leaves the old file
// whole. With a check, an existing file that cannot be read or that the check finds unsound (up
// to maxBytes of it, as its reader reads it) is first kept beside it as name + ".damaged",
// replacing an older one, and standard error says so in a line; when it cannot be kept, nothing
// is written. A failure is logged and named in a line on standard error, and gives false;
// nothing is thrown.
bool WriteDataFile(const CString& name, const std::function<void(CArchive&)>& writer,
                   const DataFileCheck& check = nullptr,
                   size_t maxBytes = std::numeric_limits<size_t>::max());

// The bytes the writer stores; false when the archive failed.
bool StoreArchiveBytes(const std::function<void(CArchive&)>& writer, std::vector<uint8_t>& bytes);
