#include "game/files/data_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "foundation/log.h"
#include "platform/classlib/archive.h"
#include "platform/classlib/mem_file.h"
#include "platform/posix/file.h"
#include "platform/posix/private_temp_dir.h"

bool ReadDataFile(const CString& name, std::vector<uint8_t>& bytes, size_t maxBytes) {
    bytes.clear();
    CFile file;
    if (!file.Open(name)) {
        return false;
    }
    const uint64_t length = std::min<uint64_t>(file.GetLength(), maxBytes);
    bytes.resize(static_cast<size_t>(length));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return true;
}

bool StoreArchiveBytes(const std::function<void(CArchive&)>& writer, std::vector<uint8_t>& bytes) {
    CMemFile file;
    bool failed = false;
    {
        CArchive archive(&file, CArchive::store);
        writer(archive);
        failed = archive.IsFailed();
    }
    size_t length = 0;
    const std::unique_ptr<uint8_t[]> buffer = file.Detach(length);
    bytes.assign(buffer.get(), buffer.get() + length);
    return !failed;
}

namespace {

constexpr const char* kDamagedSuffix = ".damaged";

// Both in the log and as one line on standard error, where a player running the game from a
// terminal sees it.
void Report(const std::string& line) {
    LogPrint("%s\n", line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Moves an existing file that cannot be read out of the way of the write; false when it stays.
bool KeepUnreadableFile(const CString& name, const DataFileCheck& check, size_t maxBytes) {
    // Only a file has contents to lose: a link is replaced and its target stays.
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return true;
    }
    std::vector<uint8_t> bytes;
    if (ReadDataFile(name, bytes, maxBytes) && check(bytes)) {
        return true;
    }
    const std::string kept = name + kDamagedSuffix;
    if (std::rename(name.c_str(), kept.c_str()) != 0) {
        Report("Could not save " + name + ": it could not be read, and keeping it as " + kept +
               " failed (" + std::strerror(errno) + "), so it stays as it is.");
        return false;
    }
    Report(name + " could not be read; it is kept as " + kept + ".");
    return true;
}

}  // namespace

bool WriteDataFile(const CString& name, const std::function<void(CArchive&)>& writer,
                   const DataFileCheck& check, size_t maxBytes) {
    // Called from destructors at shutdown: running out of memory must not end the program.
    try {
        std::vector<uint8_t> bytes;
        if (!StoreArchiveBytes(writer, bytes)) {
            Report("Could not save " + name + ": its contents could not be stored.");
            return false;
        }
        if (check && !KeepUnreadableFile(name, check, maxBytes)) {
            return false;
        }
        if (!platform::ReplaceFile(name, bytes.data(), bytes.size())) {
            Report("Could not save " + name + ": " + std::strerror(errno) + ".");
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        LogPrint("Could not write %s: %s.\n", name.c_str(), error.what());
        std::fprintf(stderr, "Could not save %s: %s.\n", name.c_str(), error.what());
        return false;
    }
}
