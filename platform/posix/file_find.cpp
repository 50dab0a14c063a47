/*
 * Loads a directory's entries in one go, sorts them by the bytes of their names and steps through
 * the result. FindFile fills the list, FindNextFile makes the next entry current, and the queries
 * answer for that entry, so they need a FindNextFile that returned true. Kinds come from the
 * listing where it tells them; times, lengths and untold kinds are fetched on first demand and
 * kept in the entry. Lookups go through the open directory descriptor, so they stay in that
 * directory even if its path is renamed.
 */
#include "platform/posix/file_find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Room for a few hundred entries per listing call: a directory of a data tree usually comes in
// one call and the empty one that ends it.
constexpr size_t kListingBytes = 32 * 1024;

void Describe(const struct stat& info, CTime& lastWrite, uint64_t& length) {
    lastWrite = CTime(static_cast<int64_t>(info.st_mtim.tv_sec));
    length = static_cast<uint64_t>(info.st_size);
}

// Packs the first eight bytes with the first one highest, so comparing keys as integers orders
// names as strcmp would: "ab" gives 0x6162000000000000, below "abc" with 0x6162630000000000. The
// unsigned cast keeps bytes above 0x7F from spreading their sign over the key. Names alike in
// their first eight bytes tie.
uint64_t SortKey(const char* name, size_t length) {
    uint64_t key = 0;
    for (size_t i = 0; i < sizeof key; ++i) {
        key = key << 8 | (i < length ? static_cast<unsigned char>(name[i]) : 0u);
    }
    return key;
}

bool IsDots(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

CDirectoryHandle::~CDirectoryHandle() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

CFileFind::~CFileFind() {
    Close();
}

void CFileFind::Close() {
    m_directory.reset();
    m_names.clear();
    m_entries.clear();
    m_name.clear();
    m_next = 0;
}

bool CFileFind::FindFile(const CString& directory) {
    Close();
    return ReadEntries(
        ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Opens the parent's current entry relative to the parent's descriptor. Close comes first, so an
// object passed as its own parent has no directory left and the call fails.
bool CFileFind::FindFile(const CFileFind& parent) {
    Close();
    if (!parent.m_directory || parent.m_next == 0 || !parent.IsDirectory()) {
        return false;
    }
    // O_NOFOLLOW makes the open fail if the name has become a symbolic link since it was listed.
    return ReadEntries(::openat(parent.m_directory->Get(), parent.GetFileName().c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The kinds the listing tells are taken as they are; an entry whose kind it does not tell is
// looked at when asked.
bool CFileFind::ReadEntries(int descriptor) {
    if (descriptor < 0) {
        return false;
    }
    // From here the handle owns the descriptor, so nothing below closes it.
    m_directory = std::make_shared<const CDirectoryHandle>(descriptor);
    alignas(dirent64) char listing[kListingBytes];
    for (;;) {
        const ssize_t got = ::getdents64(descriptor, listing, sizeof listing);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(listing + at);
            // Records vary in length. The step comes before the skip of the dot entries, which
            // would otherwise loop on the same record forever.
            at += entry->d_reclen;
            if (IsDots(entry->d_name)) {
                continue;
            }
            Entry found;
            // An offset rather than a pointer, because m_names may move as it grows.
            found.nameOffset = m_names.size();
            found.nameLength = std::strlen(entry->d_name);
            found.sortKey = SortKey(entry->d_name, found.nameLength);
            switch (entry->d_type) {
                case DT_UNKNOWN:
                    break;
                case DT_REG:
                    found.kind = Kind::file;
                    break;
                case DT_DIR:
                    found.kind = Kind::directory;
                    break;
                // Symbolic links land here too, so a link to a directory or file counts as
                // neither.
                default:
                    found.kind = Kind::other;
                    break;
            }
            // The terminating zero is copied as well; the strcmp in the sort relies on it.
            m_names.insert(m_names.end(), entry->d_name, entry->d_name + found.nameLength + 1);
            m_entries.push_back(found);
        }
    }
    const char* names = m_names.data();
    std::sort(m_entries.begin(), m_entries.end(), [names](const Entry& a, const Entry& b) {
        return a.sortKey != b.sortKey ? a.sortKey < b.sortKey
                                      : std::strcmp(names + a.nameOffset, names + b.nameOffset) < 0;
    });
    return true;
}

bool CFileFind::FindNextFile() {
    if (m_next >= m_entries.size()) {
        return false;
    }
    m_name.assign(m_names.data() + m_entries[m_next].nameOffset, m_entries[m_next].nameLength);
    ++m_next;
    return true;
}

// Fills in the current entry on first use, so even these const queries write to the object.
const CFileFind::Entry& CFileFind::Looked() const {
    Entry& entry = m_entries[m_next - 1];
    if (entry.looked) {
        return entry;
    }
    // Set before the call, so a failed lookup is remembered too and not repeated; the entry then
    // counts as other.
    entry.looked = true;
    struct stat info {};
    if (::fstatat(m_directory->Get(), m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        entry.kind = Kind::other;
        return entry;
    }
    entry.kind = S_ISDIR(info.st_mode)   ? Kind::directory
                 : S_ISREG(info.st_mode) ? Kind::file
                                         : Kind::other;
    Describe(info, entry.lastWrite, entry.length);
    return entry;
}

bool CFileFind::IsDirectory() const {
    const Kind kind = m_entries[m_next - 1].kind;
    return kind == Kind::directory || (kind == Kind::unknown && Looked().kind == Kind::directory);
}

// Even an entry listed as a file is looked at, so one that has since vanished or changed kind is
// refused. IsListedFile takes the listing's word and saves that call.
bool CFileFind::IsRegularFile() const {
    const Kind kind = m_entries[m_next - 1].kind;
    return (kind == Kind::file || kind == Kind::unknown) && Looked().kind == Kind::file;
}

CTime CFileFind::GetLastWriteTime() const {
    return Looked().lastWrite;
}

uint64_t CFileFind::GetLength() const {
    return Looked().length;
}

bool CFileFind::IsListedFile() const {
    const Kind kind = m_entries[m_next - 1].kind;
    return kind == Kind::file || (kind == Kind::unknown && Looked().kind == Kind::file);
}

// A file that cannot be opened is still recorded when its name is a regular file; its reader then
// finds it unreadable. The name may have been replaced by something else since the listing. With
// no bytes wanted the name is only looked at.
CFileHead CFileFind::ReadHead(const CDirectoryHandle& directory, const char* name, size_t bytes) {
    CFileHead head;
    struct stat info {};
    const int file =
        bytes > 0 ? ::openat(directory.Get(), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)
                  : -1;
    if (file < 0 || ::fstat(file, &info) != 0) {
        if (file >= 0) {
            ::close(file);
        }
        head.regular = ::fstatat(directory.Get(), name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(info.st_mode);
        Describe(info, head.lastWrite, head.length);
        return head;
    }
    head.regular = S_ISREG(info.st_mode);
    Describe(info, head.lastWrite, head.length);
    // Capped at the room in head.bytes; anything but a regular file is described but not read.
    bytes = head.regular ? std::min(bytes, sizeof head.bytes) : 0;
    while (head.got < bytes) {
        const ssize_t got =
            ::pread(file, head.bytes + head.got, bytes - head.got, static_cast<off_t>(head.got));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        head.got += static_cast<size_t>(got);
    }
    ::close(file);
    return head;
}
