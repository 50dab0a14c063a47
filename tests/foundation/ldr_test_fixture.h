/*
 * Writes test files with chosen times into a temporary directory and mounts that directory as the
 * process-wide folder.
 */
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "foundation/global_folder.h"
#include "tests/support/captured_messages.h"
#include "tests/support/temp_dir.h"

// A data tree in a temporary directory, mounted as the global file system on demand.
class LdrTree {
public:
    // Mounts a directory the tree does not have, so that the global folder lets go of the files
    // here. This body runs before m_dir is destroyed.
    ~LdrTree() { MountGlobalFolder(m_dir.Path() + "/none"); }

    // Writes a file (making its directories) with the given last-write time.
    void Write(const std::string& name, const std::vector<uint8_t>& bytes,
               int64_t time = 2000000000) {
        const std::string path = m_dir.File(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFileAtomically(path, bytes);
        // Set last, since writing the file stamps it with the current time.
        SetTime(name, time);
    }
    void Write(const std::string& name, const std::string& text, int64_t time = 2000000000) {
        Write(name, BytesOf(text), time);
    }
    void SetTime(const std::string& name, int64_t time) {
        // Access and write time, in whole seconds since the Unix epoch.
        const timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
        utimensat(AT_FDCWD, m_dir.File(name).c_str(), times, AT_SYMLINK_NOFOLLOW);
    }
    void Mount() {
        // Cleared first, so the messages a test compares start with this mount's.
        CapturedMessages::Clear();
        MountGlobalFolder(m_dir.Path());
    }
    std::string File(const std::string& name) const { return m_dir.File(name); }

private:
    TempDir m_dir;
};

// Null data gives the empty text, so a failed load looks like an empty file unless the caller asks
// IsLoaded.
inline std::string TextOf(const uint8_t* data, size_t size) {
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}
