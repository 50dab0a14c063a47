#include "foundation/ldr_folder.h"

#include <limits>
#include <utility>
#include <vector>

#include "foundation/ldr_record_source.h"
#include "foundation/ldr_report.h"
#include "platform/posix/file_find.h"
#include "platform/posix/file_head_reader.h"

namespace {

void NormalizeInPlace(CString& name) {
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
        CLdrRecordBlock* added = block.get();
        if (m_currentBlock) {
            m_currentBlock->next = std::move(block);
        } else {
            m_firstBlock = std::move(block);
        }
        m_currentBlock = added;
    }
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

namespace {

constexpr size_t kNoHead = ~size_t{0};
// How far the reader's thread may be behind for the walk to hand it a plain file to look at.
constexpr size_t kSharedLooks = 16;

// A file the walk found, added once the heads before it and its own are read.
struct Found {
    size_t nameOffset;
    size_t nameLength;
    CTime time;
    uint64_t length;
    // The number of its head read, or kNoHead.
    size_t head;
};

}  // namespace

// What the walk found and has not added yet; names one after another in names.
struct CLdrFolder::Walk {
    CFileHeadReader heads;
    std::vector<Found> found;
    std::vector<char> names;
    size_t added = 0;
    CString name;
};

// The walk lists and looks, and adds records only as far as the heads are read, so that head
// reads (and, while it keeps up, some of the looking) run on the reader's thread meanwhile and
// each record still comes in the walk's order.
void CLdrFolder::Scan(const CString& directory) {
    Walk walk;
    ScanDirectory(directory, nullptr, walk);
    AddFound(walk, true);
}

void CLdrFolder::ScanDirectory(const CString& directory, const CFileFind* parent, Walk& walk) {
    CFileFind finder;
    if (!(parent ? finder.FindFile(*parent) : finder.FindFile(DiskPath(directory)))) {
        return;
    }
    // One buffer for every name of the directory: most are too long to fit a string's own room.
    CString name = directory;
    while (finder.FindNextFile()) {
        name.resize(directory.size());
        name += finder.GetFileName();
        if (finder.IsDirectory()) {
            walk.heads.Send();
            ScanDirectory(name + "\\", &finder, walk);
            continue;
        }
        // Links, pipes and devices are no data files.
        if (!finder.IsListedFile()) {
            continue;
        }
        Found file{walk.names.size(), name.size(), CTime(), 0, kNoHead};
        const size_t headBytes = HeadBytes(name);
        // While the reader's thread keeps up, it looks at plain files too.
        if (headBytes > 0 || walk.heads.Backlog() < kSharedLooks) {
            file.head = walk.heads.Ask(finder, headBytes);
        } else {
            if (!finder.IsRegularFile()) {
                continue;
            }
            file.time = finder.GetLastWriteTime();
            file.length = finder.GetLength();
        }
        walk.names.insert(walk.names.end(), name.begin(), name.end());
        walk.found.push_back(file);
    }
    walk.heads.Send();
    AddFound(walk, false);
}

void CLdrFolder::AddFound(Walk& walk, bool wait) {
    for (; walk.added < walk.found.size(); ++walk.added) {
        const Found& file = walk.found[walk.added];
        CTime time = file.time;
        uint64_t length = file.length;
        CFileHead head;
        if (file.head != kNoHead) {
            if (!wait && !walk.heads.IsDone(file.head)) {
                return;
            }
            head = walk.heads.Take(file.head);
            if (!head.regular) {
                continue;
            }
            time = head.lastWrite;
            length = head.length;
        }
        // A size past 32 bits cannot be recorded.
        if (length > std::numeric_limits<uint32_t>::max()) {
            continue;
        }
        walk.name.assign(walk.names.data() + file.nameOffset, file.nameLength);
        m_scannedHead = file.head != kNoHead ? &head : nullptr;
        AddRecord(walk.name, time, static_cast<uint32_t>(length));
        m_scannedHead = nullptr;
    }
    // Everything is added: the buffers start over, keeping their room.
    walk.found.clear();
    walk.names.clear();
    walk.added = 0;
}

void CLdrFolder::Clear() {
    FreeBlocks();
}

void CLdrFolder::FreeBlocks() {
    // Unlinked one by one: a long chain must not recurse through the destructors.
    while (m_firstBlock) {
        m_firstBlock = std::move(m_firstBlock->next);
    }
    m_currentBlock = nullptr;
    m_recordCount = 0;
}

// An empty loose file gets no buffer; an empty compressed or archived record gets an empty one.
bool CLdrFolder::LoadData(CLdrRecord& record) {
    if (record.size == 0 && !(record.flags & (kLdrCompressed | kLdrInArchive))) {
        return true;
    }
    auto data = std::make_unique<uint8_t[]>(record.size);
    CLdrRecordSource source;
    if (!source.Open(*this, record) || source.Read(0, data.get(), record.size) != record.size) {
        LdrReport(kLdrCannotRead, CLdrRecordSource::ReportName(record));
        return false;
    }
    record.data = std::move(data);
    return true;
}

bool CLdrFolder::AddRef(CLdrRecord& record) {
    if (record.loadCount == 0 && !LoadData(record)) {
        return false;
    }
    ++record.loadCount;
    return true;
}

void CLdrFolder::Release(CLdrRecord& record) {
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
    if (!m_root.empty() && m_root.back() != '/') {
        m_root += '/';
    }
}

CString CLdrFolder::DiskPath(const CString& relative) const {
    CString path = relative;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    return m_root + path;
}
