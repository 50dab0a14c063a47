#include "platform/posix/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace {

bool IsDots(const char* name) {
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

}  // namespace

bool CFileFind::FindFile(const CString& directory) {
    m_entries.clear();
    m_next = 0;
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) {
        return false;
    }
    const int descriptor = ::dirfd(dir);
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
