#include "platform/posix/private_temp_dir.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform {

namespace {

std::string TempRoot() {
    for (const char* variable : {"TMP", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        if (value && value[0] != '\0') {
            return value;
        }
    }
    return "/tmp";
}

// Removes the directory at exit; the directory is ours alone, so everything in it is ours.
class PrivateDirectory {
public:
    PrivateDirectory() {
        std::string pattern = TempRoot() + "/farrowdale-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) {
            m_path = buffer.data();
        }
    }
    ~PrivateDirectory() {
        if (!m_path.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(m_path, ignored);
        }
    }
    PrivateDirectory(const PrivateDirectory&) = delete;
    PrivateDirectory& operator=(const PrivateDirectory&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

bool WriteAll(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

const std::string& PrivateTempDirectory() {
    static const PrivateDirectory directory;
    return directory.Path();
}

bool ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    const std::filesystem::path target(path);
    std::string pattern = (target.parent_path() / ".replace-XXXXXX").string();
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');
    const int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) {
        return false;
    }
    const bool written = WriteAll(descriptor, data, size);
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.data(), path.c_str()) != 0) {
        unlink(temporary.data());
        return false;
    }
    return true;
}

}  // namespace platform
