/*
 * Reads regular files through a descriptor and a position kept in the object rather than in the
 * system. Read is ReadAt at that position plus an advance, so calls to ReadAt never disturb it.
 * Without a successful Open, reads and the length give 0.
 */
#include "platform/posix/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

const CRuntimeClass CFile::classCFile{"CFile", 0xFFFF, &CreateObjectOf<CFile>,
                                      &CObject::classCObject};

CFile::~CFile() {
    Close();
}

bool CFile::Open(const CString& path) {
    Close();
    // Non-blocking so that a name that turned into a pipe cannot hang the open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) {
        return false;
    }
    struct stat info {};
    // Tested on the open descriptor, not on the path, so the file checked is the file read even if
    // the name is replaced meanwhile. Directories, pipes and devices are refused.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(descriptor);
        return false;
    }
    m_descriptor = descriptor;
    m_position = 0;
    return true;
}

void CFile::Close() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    m_descriptor = -1;
    m_position = 0;
}

size_t CFile::Read(void* buffer, size_t count) {
    const size_t got = ReadAt(m_position, buffer, count);
    m_position += got;
    return got;
}

size_t CFile::ReadAt(uint64_t offset, void* buffer, size_t count) const {
    if (m_descriptor < 0) {
        return 0;
    }
    constexpr uint64_t kMaxOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());
    auto* bytes = static_cast<char*>(buffer);
    size_t done = 0;
    // pread may return less than asked, so it is repeated until the count is full, the file ends
    // or an error comes; bytes read before an error still count. The bound keeps the offset within
    // off_t.
    while (done < count && offset + done < kMaxOffset) {
        const ssize_t got =
            ::pread(m_descriptor, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<size_t>(got);
    }
    return done;
}

int64_t CFile::Seek(int64_t offset, int origin) {
    int64_t base = 0;
    if (origin == current) {
        base = static_cast<int64_t>(m_position);
    } else if (origin == end) {
        base = static_cast<int64_t>(GetLength());
    } else if (origin != begin) {
        return -1;
    }
    // From base 10, offset -11 is refused and -10 lands on 0. A target past the end is accepted.
    if ((offset < 0 && base < -offset) ||
        (offset > 0 && base > std::numeric_limits<int64_t>::max() - offset)) {
        return -1;
    }
    m_position = static_cast<uint64_t>(base + offset);
    return static_cast<int64_t>(m_position);
}

uint64_t CFile::GetLength() const {
    struct stat info {};
    if (m_descriptor < 0 || ::fstat(m_descriptor, &info) != 0) {
        return 0;
    }
    return static_cast<uint64_t>(info.st_size);
}
