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

// Runs the writer on a storing archive and puts the result in place of the file through a fresh
// temporary file in the same folder, so a write that fails at any point leaves the old file
// whole. A failure is logged and gives false; nothing is thrown.
bool WriteDataFile(const CString& name, const std::function<void(CArchive&)>& writer);

// The bytes the writer stores; false when the archive failed.
bool StoreArchiveBytes(const std::function<void(CArchive&)>& writer, std::vector<uint8_t>& bytes);
