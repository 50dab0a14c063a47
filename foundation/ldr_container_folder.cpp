/*
 * Adds the entries of archives to the folder's table. AddRecord picks out archive names and gives
 * them to MountArchive, which opens the archive, lets ReadDirectory check its whole directory and
 * then adds one record for each entry. The records point at the open archive without owning it, so
 * the folder keeps its archives in a chain until Clear drops them together with the table.
 */
#include "foundation/ldr_container_folder.h"

#include <cstring>
#include <utility>
#include <vector>

#include "foundation/byte_reader.h"
#include "foundation/ldr_decompressor.h"
#include "foundation/ldr_report.h"

namespace {

constexpr const char* kContainerSuffix = ".container";
constexpr size_t kHeaderBytes = 16;
constexpr size_t kEntryBytes = 40;

// A directory entry that passed the checks. The size is the decoded one when the entry is
// compressed, and the offset counts from the start of the archive.
struct ArchiveEntry {
    CString name;
    uint32_t size;
    uint32_t offset;
    uint32_t flags;
};

// Reads and checks the whole directory against the archive's length before anything is added,
// so a damaged archive is skipped whole. All sums are 64-bit.
bool ReadDirectory(const CFile& archive, std::vector<ArchiveEntry>& entries) {
    const uint64_t length = archive.GetLength();
    uint8_t header[kHeaderBytes];
    if (archive.ReadAt(0, header, sizeof header) != sizeof header) {
        return false;
    }
    // The directory offset is at byte 0, the count at 8 and the size of the names at 12; bytes 4
    // to 7 are not used.
    CByteReader fields(header, sizeof header);
    const uint64_t directoryOffset = fields.ReadU32();
    fields.Skip(4);
    const int32_t signedCount = fields.ReadI32();
    const uint64_t count = signedCount > 0 ? static_cast<uint64_t>(signedCount) : 0;
    const uint64_t namesSize = fields.ReadU32();
    // A zero or negative count is no damage: the archive is mounted without entries.
    if (count == 0) {
        return true;
    }
    const uint64_t directoryBytes = count * kEntryBytes;
    // Tested before the vectors are sized, so a wrong count cannot ask for more memory than the
    // archive is long. With the directory at 16, two entries and 20 bytes of names need a length
    // of 116.
    if (directoryOffset + directoryBytes + namesSize > length) {
        return false;
    }
    std::vector<uint8_t> directory(directoryBytes);
    std::vector<char> names(namesSize);
    if (archive.ReadAt(directoryOffset, directory.data(), directory.size()) != directory.size() ||
        archive.ReadAt(directoryOffset + directoryBytes, names.data(), names.size()) !=
            names.size()) {
        return false;
    }
    entries.reserve(count);
    CByteReader records(directory.data(), directory.size());
    for (uint64_t i = 0; i < count; ++i) {
        // The fields read below end at byte 36 of the 40, so each turn seeks to its own entry; the
        // third starts at 80.
        records.Seek(i * kEntryBytes);
        const uint64_t nameOffset = records.ReadU32();
        const uint64_t size = records.ReadU32();
        records.Skip(8);
        const uint64_t dataOffset = records.ReadU32();
        records.Skip(12);
        // The mask keeps the archive from setting other flags of the record.
        const uint32_t flags = records.ReadU32() & kLdrCompressed;
        if (nameOffset >= namesSize) {
            return false;
        }
        // The name is built from a plain pointer, so its terminator must lie inside the block of
        // names.
        const void* end = std::memchr(names.data() + nameOffset, '\0', namesSize - nameOffset);
        if (!end) {
            return false;
        }
        // A compressed entry gives no stored length, so its decoded size is held against what all
        // the bytes from its offset to the archive's end could yield. A plain entry must lie
        // wholly inside the archive.
        const bool fits =
            flags ? dataOffset <= length && size <= LdrMaxDecodedSize(length - dataOffset)
                  : dataOffset + size <= length;
        if (!fits) {
            return false;
        }
        entries.push_back({CString(names.data() + nameOffset), static_cast<uint32_t>(size),
                           static_cast<uint32_t>(dataOffset), flags});
    }
    return true;
}

}  // namespace

CLdrContainerFolder::CLdrContainerFolder(const char* root, const CRuntimeClass* archiveClass)
    : CLdrCompFolder(nullptr),
      m_archiveClass(archiveClass ? archiveClass : &CLdrContainer::classCLdrContainer) {
    // Runs after m_archiveClass is set, since mounting may create archives at once.
    if (root) {
        Mount(root);
    }
}

CLdrContainerFolder::~CLdrContainerFolder() {
    // In a destructor this reaches this class's Clear, even if a derived class overrides it.
    Clear();
}

CTime CLdrContainerFolder::ArchiveTime() {
    return CTime(1995, 1, 1, 1, 1, 1);
}

CLdrRecord* CLdrContainerFolder::AddRecord(const CString& name, CTime time, uint32_t size) {
    if (!LdrHasSuffix(name, kContainerSuffix)) {
        return CLdrCompFolder::AddRecord(name, time, size);
    }
    MountArchive(name);
    // No single record stands for the archive itself.
    return nullptr;
}

// Records are added only once the whole directory has passed, so a failure is reported and leaves
// the table and the chain as they were.
void CLdrContainerFolder::MountArchive(const CString& name) {
    std::unique_ptr<CObject> object(m_archiveClass->CreateObject());
    if (!object || !object->IsKindOf(&CLdrContainer::classCLdrContainer)) {
        LdrReport(kLdrDamagedArchive, name);
        return;
    }
    // The IsKindOf test above is what makes this cast valid.
    std::unique_ptr<CLdrContainer> archive(static_cast<CLdrContainer*>(object.release()));
    std::vector<ArchiveEntry> entries;
    if (!archive->Open(DiskPath(name)) || !ReadDirectory(*archive, entries)) {
        LdrReport(kLdrDamagedArchive, name);
        return;
    }
    const CTime archiveTime = ArchiveTime();
    for (const ArchiveEntry& entry : entries) {
        // Entries are never handed to the ".comp" layer: an entry named "x.comp" is a plain
        // entry of the archive and must not open a loose file of that name.
        CLdrRecord* record = CLdrIndexedFolder::AddRecord(entry.name, archiveTime, entry.size);
        record->flags |= entry.flags | kLdrInArchive;
        // Stays valid when the owning pointer moves into the chain below, as the archive itself
        // does not move.
        record->archive = archive.get();
        record->archiveOffset = entry.offset;
    }
    // The old chain has to move behind the new archive first; overwriting m_archives before that
    // would close the archives mounted earlier.
    archive->m_next = std::move(m_archives);
    m_archives = std::move(archive);
}

void CLdrContainerFolder::Clear() {
    m_archives.reset();
    CLdrCompFolder::Clear();
}
