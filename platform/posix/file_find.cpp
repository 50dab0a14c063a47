#include "platform/posix/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

bool IsDots(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    m_entries.clear();
    m_next = 0;
}

bool CFileFind::FindFile(const CString& directory) {
    Close();
    return ReadEntries(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

bool CFileFind::FindFile(const CFileFind& parent) {
    Close();
    if (parent.m_descriptor < 0 || parent.m_next == 0 || !parent.IsDirectory()) {
        return false;
    }
    return ReadEntries(::openat(parent.m_descriptor, parent.GetFileName().c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

bool CFileFind::ReadEntries(int descriptor) {
    if (descriptor < 0) {
        return false;
    }
    m_descriptor = descriptor;
    // The listing gets its own descriptor: closing it must leave the directory open.
    const int listing = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!dir) {
        if (listing >= 0) {
            ::close(listing);
        }
        Close();
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (IsDots(entry->d_name)) {
            continue;
        }
        Entry found;
        found.name = entry->d_name;
        struct stat info {};
        if (::fstatat(descriptor, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(info.st_mode)) {
                found.kind = Kind::directory;
            } else if (S_ISREG(info.st_mode)) {
                found.kind = Kind::file;
            }
            found.lastWrite = CTime(static_cast<int64_t>(info.st_mtim.tv_sec));
            found.length = static_cast<uint64_t>(info.st_size);
        }
        m_entries.push_back(std::move(found));
    }
    ::closedir(dir);
    std::sort(m_entries.begin(), m_entries.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return true;
}

bool CFileFind::FindNextFile() {
    if (m_next >= m_entries.size()) {
        return false;
    }
    ++m_next;
    return true;
}

size_t CFileFind::ReadHead(void* buffer, size_t n) const {
    if (m_descriptor < 0 || m_next == 0) {
        return 0;
    }
    const int file = ::openat(m_descriptor, GetFileName().c_str(),
                              O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return 0;
    }
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(file, static_cast<char*>(buffer) + done, n - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    ::close(file);
    return done;
}
