#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/ldr_record.h"
#include "platform/classlib/cstring.h"
#include "platform/posix/file_time.h"

class CFileFind;
struct CFileHead;

// Records are allocated 64 at a time and never move, so handles may keep record pointers.
struct CLdrRecordBlock {
    static constexpr int kSlots = 64;

    std::unique_ptr<CLdrRecordBlock> next;
    int freeCount = kSlots;
    CLdrRecord records[kSlots];
};

// Base of the file system layers: the record storage, the directory scan and loading with load
// counts. Each layer above hands on the names it does not take while mounting.
class CLdrFolder {
public:
    // Scans root ("" = the working directory); null mounts nothing.
    explicit CLdrFolder(const char* root);
    virtual ~CLdrFolder();
    CLdrFolder(const CLdrFolder&) = delete;
    CLdrFolder& operator=(const CLdrFolder&) = delete;

    // This layer keeps no index: nothing is found.
    virtual CLdrRecord* Find(const CString& name);
    // Stores a record under the lower-cased name; name is relative to the root.
    virtual CLdrRecord* AddRecord(const CString& name, CTime time, uint32_t size);
    // Scans a directory relative to the root ("" or ending with a backslash) and all below it.
    virtual void Scan(const CString& directory);
    virtual void Clear();
    // Reads the whole contents into the record from its source (loose, compressed or archived);
    // false (reported) when they cannot be read.
    virtual bool LoadData(CLdrRecord& record);
    // Adds a load reference, loading on the first. A failed load adds none and returns false.
    virtual bool AddRef(CLdrRecord& record);
    virtual void Release(CLdrRecord& record);
    virtual void UnloadData(CLdrRecord& record);

    uint32_t GetRecordCount() const { return m_recordCount; }
    // The disk path of a path relative to the root, with the platform's separator.
    CString DiskPath(const CString& relative) const;

protected:
    void SetRoot(const CString& root);
    // The start of the file AddRecord is being called for (as many bytes as HeadBytes asked for)
    // while a scan adds it; null otherwise.
    const CFileHead* ScannedHead() const { return m_scannedHead; }
    // How many bytes from the start of the named file AddRecord reads (0: none; at most
    // CFileHead::kMaxBytes). The scan reads them, and the file's length and time, from the one
    // open of the file.
    virtual size_t HeadBytes(const CString& name) const;

    std::unique_ptr<CLdrRecordBlock> m_firstBlock;
    CLdrRecordBlock* m_currentBlock = nullptr;
    uint32_t m_recordCount = 0;

private:
    // Lists directory, relative to the root or (when given) as the parent's current entry, and
    // adds its files in the listing's order. A file whose head is read is added with the length
    // and time from its open file, if it still is a regular file.
    void ScanDirectory(const CString& directory, const CFileFind* parent);
    void FreeBlocks();

    CString m_root;
    const CFileHead* m_scannedHead = nullptr;
};

// Lower-cases a name and turns '/' into the backslash between levels.
CString LdrNormalizeName(const CString& name);
