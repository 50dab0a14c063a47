/*
 * Gives loose, compressed and archived records one way to be read. Open chooses the file, its own
 * or the record's archive, and the offset where the bytes start, and adds a decoder when they form
 * a stream. Read then continues the decoder or reads at that offset plus the position. The archive
 * is borrowed, so it must stay open while this source uses it.
 */
#include "foundation/ldr_record_source.h"

#include "foundation/ldr_container.h"
#include "foundation/ldr_decompressor.h"
#include "foundation/ldr_folder.h"
#include "foundation/ldr_record.h"
#include "platform/posix/file.h"

namespace {

constexpr const char* kCompSuffix = ".comp";
// A ".comp" file's bit stream follows its uncompressed size word.
constexpr uint64_t kSizeWordBytes = 4;

bool InArchive(const CLdrRecord& record) {
    return (record.flags & kLdrInArchive) != 0;
}

bool HoldsStream(const CLdrRecord& record) {
    return (record.flags & kLdrCompressed) != 0;
}

}  // namespace

CLdrRecordSource::CLdrRecordSource() = default;

CLdrRecordSource::~CLdrRecordSource() = default;

CString CLdrRecordSource::ReportName(const CLdrRecord& record) {
    // Open builds the disk path from this name too, so a change here also changes which file is
    // opened.
    return HoldsStream(record) && !InArchive(record) ? record.GetPath() + kCompSuffix
                                                     : record.GetPath();
}

bool CLdrRecordSource::Open(const CLdrFolder& folder, const CLdrRecord& record) {
    Close();
    if (InArchive(record)) {
        if (!record.archive) {
            return false;
        }
        m_source = record.archive;
        // A compressed entry's stream starts right at this offset; only a loose ".comp" file has a
        // size word to step over.
        m_start = record.archiveOffset;
    } else {
        auto file = std::make_unique<CFile>();
        if (!file->Open(folder.DiskPath(ReportName(record)))) {
            return false;
        }
        m_ownFile = std::move(file);
        m_source = m_ownFile.get();
        m_start = HoldsStream(record) ? kSizeWordBytes : 0;
    }
    if (HoldsStream(record)) {
        // The decoder starts at the file's position and keeps its own from then on, so an
        // archive shared with other entries may be moved freely between reads.
        m_source->Seek(static_cast<int64_t>(m_start), CFile::begin);
        m_decoder = std::make_unique<CLdrDecompressor>(m_source);
    }
    return true;
}

void CLdrRecordSource::Close() {
    // The decoder was built on the file, so it goes before the file does.
    m_decoder.reset();
    m_source = nullptr;
    m_ownFile.reset();
    m_start = 0;
}

size_t CLdrRecordSource::Read(uint32_t position, void* buffer, size_t n) {
    if (m_decoder) {
        // The decoder keeps its own place, so position has no effect here.
        return m_decoder->Decode(static_cast<uint8_t*>(buffer), n);
    }
    return m_source ? m_source->ReadAt(m_start + position, buffer, n) : 0;
}
