/*
 * Makes a temporary directory for this process, replaces files by writing a temporary beside them
 * and renaming it, and clears away what dead processes left of both. The process id in each name
 * ties the parts together: the makers write it, and the cleaners read it back with OwnerOfName and
 * ask IsRunning about it. The cleaners skip this process's own names and entries of other users,
 * and carry on past an entry they cannot remove.
 */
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
#include <random>
#include <string>

#include "platform/posix/temp_directory.h"

namespace platform {

namespace {

constexpr char kPrefix[] = "farrowdale-";
// A file being replaced is first written under this prefix, the process id and a unique part.
constexpr char kReplacePrefix[] = ".replace-";
// Must equal the number of X characters TempDirectory gives mkdtemp, or OwnerOfName would not
// recognise the private directories.
constexpr size_t kUniqueLength = 6;
constexpr char kUniqueCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kUniqueAttempts = 100;

bool WriteAll(int descriptor, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write may take only part of the data, so the loop goes on from where it stopped; one
        // that takes nothing counts as failure, as it could otherwise repeat for ever.
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// The id of the process that made a file or directory named prefix, process id, dash and six
// characters, or 0 for another name.
pid_t OwnerOfName(const std::string& name, const std::string& prefix) {
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const size_t dash = name.find('-', prefix.size());
    const std::string digits =
        name.substr(prefix.size(), dash == std::string::npos ? 0 : dash - prefix.size());
    // Nine digits fit a 32-bit pid_t and keep stol from throwing. A name without a second dash
    // gives empty digits and stops here, before dash is used in the subtraction. For example,
    // ".replace-1234-Ab3xYz" yields 1234.
    if (digits.empty() || digits.size() > 9 ||
        digits.find_first_not_of("0123456789") != std::string::npos ||
        name.size() - dash - 1 != kUniqueLength) {
        return 0;
    }
    return static_cast<pid_t>(std::stol(digits));
}

bool IsRunning(pid_t process) {
    // Signal 0 sends nothing and only tests for the process. An error other than ESRCH, such as
    // EPERM for another user's process, means that it exists.
    return kill(process, 0) == 0 || errno != ESRCH;
}

}  // namespace

void RemoveStalePrivateTempDirectories() {
    std::error_code error;
    std::filesystem::directory_iterator entries(TempRoot(), error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        const pid_t owner = OwnerOfName(path.filename().string(), kPrefix);
        struct stat status {};
        // lstat looks at the entry itself, so a link to a directory fails S_ISDIR and is left
        // alone.
        if (owner <= 0 || owner == getpid() || lstat(path.c_str(), &status) != 0 ||
            !S_ISDIR(status.st_mode) || status.st_uid != getuid() || IsRunning(owner)) {
            continue;
        }
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

const std::string& PrivateTempDirectory() {
    // Made on the first call; its destructor removes the directory at normal exit.
    static const TempDirectory directory(kPrefix + std::to_string(getpid()) + "-");
    return directory.Path();
}

void RemoveStaleReplaceFiles(const std::string& directory) {
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    for (; !error && entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& path = entries->path();
        const std::string name = path.filename().string();
        const pid_t owner = OwnerOfName(name, kReplacePrefix);
        // Earlier versions named their temporaries without the process id.
        const bool unowned = name.size() == sizeof(kReplacePrefix) - 1 + kUniqueLength &&
                             name.compare(0, sizeof(kReplacePrefix) - 1, kReplacePrefix) == 0;
        struct stat status {};
        if ((!unowned && (owner <= 0 || owner == getpid() || IsRunning(owner))) ||
            lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
            status.st_uid != getuid()) {
            continue;
        }
        unlink(path.c_str());
    }
}

namespace {

// A fresh file in the directory named for this process, made as any new file is (the umask
// applies); -1 when none can be made.
int CreateReplacement(const std::filesystem::path& directory, std::string& name) {
    std::random_device random;
    // Both ends are included and sizeof counts the NUL, so 62 characters give indexes 0 to 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof(kUniqueCharacters) - 2);
    for (int attempt = 0; attempt < kUniqueAttempts; ++attempt) {
        std::string unique(kUniqueLength, ' ');
        for (char& character : unique) {
            character = kUniqueCharacters[pick(random)];
        }
        name = (directory / (kReplacePrefix + std::to_string(getpid()) + "-" + unique)).string();
        const int descriptor =
            open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        // Only a name already taken is worth another try; any other error goes back at once with
        // errno intact.
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

}  // namespace

bool ReplaceFile(const std::string& path, const uint8_t* data, size_t size) {
    const std::filesystem::path target(path);
    std::string temporary;
    const int descriptor = CreateReplacement(target.parent_path(), temporary);
    if (descriptor < 0) {
        return false;
    }
    // The file keeps the permissions it had; a link at path is replaced, so its target's do not
    // count.
    struct stat old {};
    const bool keptMode = lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) ||
                          fchmod(descriptor, old.st_mode & 0777) == 0;
    const bool written = keptMode && WriteAll(descriptor, data, size);
    // Closed even after a failed write, and checked, because some write errors show only at close.
    const bool closed = close(descriptor) == 0;
    if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        // unlink may change errno, which the caller reads for the reason.
        const int error = errno;
        unlink(temporary.c_str());
        errno = error;
        return false;
    }
    return true;
}

}  // namespace platform
