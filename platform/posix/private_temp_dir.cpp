#include "platform/posix/private_temp_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/posix/temp_directory.h"

namespace platform {

namespace {

constexpr char kPrefix[] = "farrowdale-";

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

// The id of the process that made a private directory of this name, or 0 for another name.
pid_t OwnerOfName(const std::string& name) {
    const size_t prefix = sizeof(kPrefix) - 1;
    if (name.compare(0, prefix, kPrefix) != 0) {
        return 0;
    }
    const size_t dash = name.find('-', prefix);
    const std::string digits = name.substr(prefix, dash == std::string::npos ? 0 : dash - prefix);
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        name.size() - dash - 1 != 6) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(digits));
}

bool IsRunning(pid_t process) {
    return kill(process, 0) == 0 || errno != ESRCH;
}

}  // namespace

void RemoveStalePrivateTempDirectories() {
    std::error_code error;
    std::filesystem::directory_iterator entries(TempRoot(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        const pid_t owner = OwnerOfName(path.filename().string());
        struct stat status {};
        if (owner <= 0 || owner == getpid() || lstat(path.c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != getuid() || IsRunning(owner)) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

const std::string& PrivateTempDirectory() {
    static const TempDirectory directory(kPrefix + std::to_string(getpid()) + "-");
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
