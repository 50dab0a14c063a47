/*
 * Records a compressed file under its plain name and with its decoded size. AddRecord gets the
 * size word from the head the scan has read, or else from the disk, and checks it against the
 * file's length before the base class adds the record. A file that fails is reported and gets no
 * record.
 */
#include "foundation/ldr_comp_folder.h"

#include <cstring>

#include "foundation/byte_reader.h"
#include "foundation/ldr_decompressor.h"
#include "foundation/ldr_report.h"
#include "platform/posix/file.h"
#include "platform/posix/file_find.h"

namespace {

constexpr const char* kCompSuffix = ".comp";
constexpr size_t kCompSuffixLength = 5;
constexpr size_t kSizeWordBytes = 4;

}  // namespace

CLdrCompFolder::CLdrCompFolder(const char* root) : CLdrIndexedFolder(nullptr) {
    // Mounting waits for this body, because a virtual call made during the base constructor would
    // not reach this class's overrides. A derived class passes null and mounts from its own
    // constructor for the same reason.
    if (root) {
        Mount(root);
    }
}

CLdrCompFolder::~CLdrCompFolder() = default;

size_t CLdrCompFolder::HeadBytes(const CString& name) const {
    return LdrHasSuffix(name, kCompSuffix) ? kSizeWordBytes : 0;
}

bool CLdrCompFolder::ReadSizeWord(const CString& name, uint8_t* word, uint64_t& length) {
    if (const CFileHead* head = ScannedHead()) {
        length = head->length;
        if (head->got < kSizeWordBytes) {
            return false;
        }
        std::memcpy(word, head->bytes, kSizeWordBytes);
        return true;
    }
    CFile file;
    if (!file.Open(DiskPath(name)) || file.Read(word, kSizeWordBytes) != kSizeWordBytes) {
        return false;
    }
    length = file.GetLength();
    return true;
}

CLdrRecord* CLdrCompFolder::AddRecord(const CString& name, CTime time, uint32_t size) {
    if (!LdrHasSuffix(name, kCompSuffix)) {
        return CLdrIndexedFolder::AddRecord(name, time, size);
    }
    uint8_t sizeWord[kSizeWordBytes];
    uint64_t length = 0;
    if (!ReadSizeWord(name, sizeWord, length)) {
        LdrReport(kLdrDamagedCompressed, name);
        return nullptr;
    }
    // The size word is outside input: no stream of this length can decode to more.
    const uint32_t decodedSize = CByteReader(sizeWord, sizeof sizeWord).ReadU32();
    // The size word is not part of the stream. A file of 7 bytes leaves 3, or 24 bits, which round
    // up to two longest matches: at most 1024 decoded bytes.
    if (length < kSizeWordBytes || decodedSize > LdrMaxDecodedSize(length - kSizeWordBytes)) {
        LdrReport(kLdrDamagedCompressed, name);
        return nullptr;
    }
    const CString plainName = name.substr(0, name.size() - kCompSuffixLength);
    CLdrRecord* record = CLdrIndexedFolder::AddRecord(plainName, time, decodedSize);
    // Marks that the size in the record is the decoded one, not the length on disk.
    record->flags |= kLdrCompressed;
    return record;
}
