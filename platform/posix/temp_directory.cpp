/*
 * Picks the root for temporary files and ties the life of a fresh directory below it to an object.
 */
#include "platform/posix/temp_directory.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform {

std::string TempRoot() {
    for (const char* variable : {"TMP", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        // A variable set to nothing counts as unset.
        if (value && value[0] != '\0') {
            return value;
        }
    }
    return "/tmp";
}

TempDirectory::TempDirectory(const std::string& prefix) {
    std::string pattern = TempRoot() + "/" + prefix + "XXXXXX";
    // mkdtemp writes the chosen name over the X characters in pattern itself.
    if (mkdtemp(pattern.data())) {
        m_path = pattern;
    }
}

// The directory is ours alone, so everything in it is ours.
TempDirectory::~TempDirectory() {
    if (!m_path.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
}

}  // namespace platform
