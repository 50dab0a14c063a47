/*
 * Collects records by walking a directory tree and loads their contents on demand. Scan recurses
 * through ScanDirectory, which passes the files it accepts to the virtual AddRecord; a derived
 * layer that asked for head bytes can reach them through ScannedHead during that call. Records sit
 * in a chain of fixed blocks until Clear or the destructor frees them. AddRef loads a record on
 * its first reference, and Release unloads it on the last.
 */
#include "foundation/ldr_folder.h"

#include <limits>

#include "foundation/ldr_record_source.h"
#include "foundation/ldr_report.h"
#include "platform/posix/file_find.h"

namespace {

void NormalizeInPlace(CString& name) {
    // Only the ASCII letters A to Z are folded, whatever the locale, and other bytes stay as they
    // are: "Data/A.TXT" becomes "data\a.txt".
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (c == '/') {
            c = '\\';
        }
    }
}

}  // namespace

CString LdrNormalizeName(const CString& name) {
    CString lower = name;
    NormalizeInPlace(lower);
    return lower;
}

CLdrFolder::CLdrFolder(const char* root) {
    if (root) {
        SetRoot(root);
        // Virtual calls made during construction stay in this class, so a derived layer that
        // overrides Scan or AddRecord must pass null here and scan from its own constructor.
        Scan("");
    }
}

CLdrFolder::~CLdrFolder() {
    FreeBlocks();
}

CLdrRecord* CLdrFolder::Find(const CString& /*name*/) {
    return nullptr;
}

CLdrRecord* CLdrFolder::AddRecord(const CString& name, CTime time, uint32_t size) {
    if (!m_currentBlock || m_currentBlock->freeCount == 0) {
        auto block = std::make_unique<CLdrRecordBlock>();
        // Taken before the move below leaves block empty.
        CLdrRecordBlock* added = block.get();
        if (m_currentBlock) {
            m_currentBlock->next = std::move(block);
        } else {
            m_firstBlock = std::move(block);
        }
        m_currentBlock = added;
    }
    // Slots fill upward: a freeCount of 64 gives slot 0, and a freeCount of 1 gives slot 63, the
    // last.
    CLdrRecord& record =
        m_currentBlock->records[CLdrRecordBlock::kSlots - m_currentBlock->freeCount];
    --m_currentBlock->freeCount;
    record.name = name;
    NormalizeInPlace(record.name);
    if (record.name != name) {
        record.path = name;
    }
    record.time = time;
    record.size = size;
    ++m_recordCount;
    return &record;
}

size_t CLdrFolder::HeadBytes(const CString& /*name*/) const {
    return 0;
}

void CLdrFolder::Scan(const CString& directory) {
    ScanDirectory(directory, nullptr);
}

void CLdrFolder::ScanDirectory(const CString& directory, const CFileFind* parent) {
    CFileFind finder;
    // A directory that cannot be listed adds no records and is not reported.
    if (!(parent ? finder.FindFile(*parent) : finder.FindFile(DiskPath(directory)))) {
        return;
    }
    // One buffer for every name of the directory: most are too long to fit a string's own room.
    CString name = directory;
    while (finder.FindNextFile()) {
        // Cuts off the previous entry's name and keeps the directory prefix.
        name.resize(directory.size());
        name += finder.GetFileName();
        if (finder.IsDirectory()) {
            // The nested scan starts from this finder's current entry, so it has to run before the
            // next FindNextFile call.
            ScanDirectory(name + "\\", &finder);
            continue;
        }
        // Links, pipes and devices are no data files.
        if (!finder.IsListedFile()) {
            continue;
        }
        CFileHead head;
        CTime time;
        uint64_t length = 0;
        if (const size_t headBytes = HeadBytes(name)) {
            // A layer that reads the file's start takes its length and time from that one open.
            head = CFileFind::ReadHead(*finder.GetDirectory(), finder.GetFileName().c_str(),
                                       headBytes);
            if (!head.regular) {
                continue;
            }
            time = head.lastWrite;
            length = head.length;
            m_scannedHead = &head;
        } else {
            if (!finder.IsRegularFile()) {
                continue;
            }
            time = finder.GetLastWriteTime();
            length = finder.GetLength();
        }
        // A size past 32 bits cannot be recorded.
        if (length <= std::numeric_limits<uint32_t>::max()) {
            AddRecord(name, time, static_cast<uint32_t>(length));
        }
        // head lives only for this pass of the loop, so the pointer must not outlast the AddRecord
        // call.
        m_scannedHead = nullptr;
    }
}

void CLdrFolder::Clear() {
    FreeBlocks();
}

void CLdrFolder::FreeBlocks() {
    // Unlinked one by one: a long chain must not recurse through the destructors.
    while (m_firstBlock) {
        // The move assignment takes next out of the old block before deleting it, so each block
        // dies without a successor.
        m_firstBlock = std::move(m_firstBlock->next);
    }
    m_currentBlock = nullptr;
    m_recordCount = 0;
}

// An empty loose file gets no buffer; an empty compressed or archived record gets an empty one.
bool CLdrFolder::LoadData(CLdrRecord& record) {
    // Such a file is not even opened, so its load succeeds with data still null.
    if (record.size == 0 && !(record.flags & (kLdrCompressed | kLdrInArchive))) {
        return true;
    }
    auto data = std::make_unique<uint8_t[]>(record.size);
    CLdrRecordSource source;
    if (!source.Open(*this, record) || source.Read(0, data.get(), record.size) != record.size) {
        LdrReport(kLdrCannotRead, CLdrRecordSource::ReportName(record));
        return false;
    }
    // Reached only after a complete read, so a failed load leaves the record's data as it was.
    record.data = std::move(data);
    return true;
}

bool CLdrFolder::AddRef(CLdrRecord& record) {
    // A failed load leaves the count at 0, so the next AddRef tries again.
    if (record.loadCount == 0 && !LoadData(record)) {
        return false;
    }
    ++record.loadCount;
    return true;
}

void CLdrFolder::Release(CLdrRecord& record) {
    // A release without a matching reference is ignored, which keeps the count from going negative
    // and a later AddRef from skipping the load.
    if (record.loadCount <= 0) {
        return;
    }
    if (--record.loadCount == 0) {
        UnloadData(record);
    }
}

void CLdrFolder::UnloadData(CLdrRecord& record) {
    record.data.reset();
}

void CLdrFolder::SetRoot(const CString& root) {
    m_root = root;
    // An empty root stays empty and gives paths relative to the working directory; a slash added
    // to it would make them absolute.
    if (!m_root.empty() && m_root.back() != '/') {
        m_root += '/';
    }
}

// With the root "data/", the relative path "sub\a.txt" gives "data/sub/a.txt".
CString CLdrFolder::DiskPath(const CString& relative) const {
    CString path = relative;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return m_root + path;
}
