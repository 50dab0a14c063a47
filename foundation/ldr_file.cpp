/*
 * Streams a record's bytes through a CLdrRecordSource while m_position counts the bytes delivered
 * so far. Read clamps each request to the recorded size and moves the position by what really
 * came. Seek builds on this: a plain source only needs a new position, while a compressed one is
 * decoded up to the target, after a reopen when the target lies behind.
 */
#include "foundation/ldr_file.h"

#include <algorithm>
#include <vector>

#include "foundation/global_folder.h"
#include "foundation/ldr_report.h"
#include "platform/posix/file.h"

namespace {

constexpr uint32_t kSkipChunk = 4096;

}  // namespace

CLdrFile::CLdrFile(const char* name) : CGfxFile(CString(name ? name : "")) {
    CLdrFile::Open();
}

CLdrFile::CLdrFile(const CGfxString& name) : CGfxFile(name.ToCString()) {
    CLdrFile::Open();
}

CLdrFile::~CLdrFile() = default;

bool CLdrFile::Open() {
    m_position = 0;
    m_source.Close();
    if (!m_record) {
        // Without a record there is nothing to open. This still counts as success, and Read then
        // returns 0.
        return true;
    }
    if (!m_source.Open(GetGlobalFolder(), *m_record)) {
        ReportOnce();
        return false;
    }
    return true;
}

uint32_t CLdrFile::Read(void* buffer, uint32_t n) {
    if (!m_record || m_position >= m_record->size) {
        return 0;
    }
    // The position is below the size here, so the subtraction cannot wrap: at 90 of 100 bytes, a
    // request for 64 becomes 10.
    n = std::min(n, m_record->size - m_position);
    const size_t got = m_source.Read(m_position, buffer, n);
    if (got < n) {
        ReportOnce();
    }
    m_position += static_cast<uint32_t>(got);
    return static_cast<uint32_t>(got);
}

uint32_t CLdrFile::Skip(uint32_t count) {
    std::vector<uint8_t> scratch(std::min(count, kSkipChunk));
    uint32_t done = 0;
    while (done < count) {
        const uint32_t step = std::min(count - done, kSkipChunk);
        const uint32_t got = Read(scratch.data(), step);
        done += got;
        // A short step means the end or a failing source. Otherwise a skip of 10000 goes in steps
        // of 4096, 4096 and 1808.
        if (got < step) {
            break;
        }
    }
    return done;
}

void CLdrFile::ReportOnce() {
    if (m_reported) {
        return;
    }
    m_reported = true;
    // Both callers have checked m_record before they get here.
    LdrReport(kLdrCannotRead, CLdrRecordSource::ReportName(*m_record));
}

CLdrObjectFile::CLdrObjectFile(const char* name) : CLdrFile(name) {}

CLdrObjectFile::CLdrObjectFile(const CGfxString& name) : CLdrFile(name) {}

int64_t CLdrObjectFile::Seek(int64_t offset, int origin) {
    const int64_t size = GetSize();
    int64_t base = 0;
    if (origin == CFile::current) {
        base = m_position;
    } else if (origin == CFile::end) {
        base = size;
    } else if (origin != CFile::begin) {
        return m_position;
    }
    // base is at most 2^32, so only an offset near the limits can overflow the sum.
    if (offset < -size - 1 || offset > size + 1) {
        return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > size) {
        return -1;
    }
    if (!m_source.IsCompressed()) {
        // Read hands m_position to the source each time, so changing it is the whole seek.
        m_position = static_cast<uint32_t>(target);
        return target;
    }
    // The decoder only reads forward: going back means decoding again from the start.
    if (target < m_position) {
        // Open sets m_position to 0, so going from 500 back to 200 skips 200 bytes below.
        Open();
    }
    Skip(static_cast<uint32_t>(target) - m_position);
    // If the source ends early, this is the position really reached, short of the target.
    return m_position;
}
