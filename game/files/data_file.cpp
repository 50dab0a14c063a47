#include "game/files/data_file.h"

#include <algorithm>
#include <exception>
#include <memory>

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

bool WriteDataFile(const CString& name, const std::function<void(CArchive&)>& writer) {
    // Called from destructors at shutdown: running out of memory must not end the program.
    try {
        std::vector<uint8_t> bytes;
        if (!StoreArchiveBytes(writer, bytes)) {
            LogPrint("Could not store %s.\n", name.c_str());
            return false;
        }
        if (!platform::ReplaceFile(name, bytes.data(), bytes.size())) {
            LogPrint("Could not write %s.\n", name.c_str());
            return false;
        }
        return true;
    } catch (const std::exception& error) {
        LogPrint("Could not write %s: %s.\n", name.c_str(), error.what());
        return false;
    }
}
