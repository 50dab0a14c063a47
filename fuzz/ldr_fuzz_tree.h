#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/generators/ldr_packer.h"
#include "foundation/global_folder.h"
#include "platform/classlib/message_box.h"

// A data tree of one input file, mounted as the global file system; removed at exit.
class LdrFuzzTree {
public:
    LdrFuzzTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ldr-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        m_path = pattern;
        platform::SetMessageReporter([](const std::string&) {});
    }
    ~LdrFuzzTree() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    // Writes the input under name and mounts the tree; false when the file cannot be written.
    bool Mount(const char* name, const uint8_t* data, size_t size) {
        if (!WriteFileAtomically(m_path + "/" + name, std::vector<uint8_t>(data, data + size))) {
            return false;
        }
        MountGlobalFolder(m_path);
        return true;
    }
    // Drops the table so no archive stays open between inputs.
    void Unmount() { MountGlobalFolder(m_path + "/none"); }

private:
    std::string m_path;
};
