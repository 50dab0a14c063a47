#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/classlib/cstring.h"

class CMemFile;
class CObject;
struct CRuntimeClass;

// The class library's archive over a memory file: little-endian primitives, its string form and
// its object tagging, byte for byte. Errors do not throw: the first failure marks the archive
// failed, every later read gives zeros, and the caller checks IsFailed once at the end.
class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    CArchive(CMemFile* file, Mode mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // A loading archive that failed deletes the objects its reads created: the caller must drop
    // every pointer it was given.
    ~CArchive();

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    bool IsFailed() const { return m_failed; }
    // Marks the archive failed on behalf of a reader that found the data wrong.
    void Fail() { m_failed = true; }
    CMemFile* GetFile() const { return m_file; }
    // Bytes a loading archive has not read yet.
    size_t GetRemaining() const;

    void Write(const void* data, size_t count);
    // False (and the archive failed, the output zeroed) when fewer than count bytes remain.
    bool Read(void* out, size_t count);

    CArchive& operator<<(uint8_t value);
    CArchive& operator<<(uint16_t value);
    CArchive& operator<<(int16_t value);
    CArchive& operator<<(uint32_t value);
    CArchive& operator<<(int32_t value);
    CArchive& operator<<(float value);
    CArchive& operator<<(double value);
    CArchive& operator<<(const CString& text);

    CArchive& operator>>(uint8_t& value);
    CArchive& operator>>(uint16_t& value);
    CArchive& operator>>(int16_t& value);
    CArchive& operator>>(uint32_t& value);
    CArchive& operator>>(int32_t& value);
    CArchive& operator>>(float& value);
    CArchive& operator>>(double& value);
    CArchive& operator>>(CString& text);

    // How a reader holds the object a reference gives it.
    enum class Hold {
        // Only points at it: any object of the archive, a back reference included.
        shared,
        // Walks on from it, as along a list's next links: only a new object or null, since a back
        // reference could close a cycle the walk would never leave.
        walked,
        // The object being loaded owns it and frees it with itself: new or null as for walked, so
        // that no object gets two owners or owns itself. After a failed load the archive leaves
        // freeing it to its owner.
        owned,
    };

    // Object tagging: null, a back reference to an object already written, or the class (first
    // time by schema and name, later by index) followed by the object's own Serialize.
    void WriteObject(const CObject* object);
    // The object, a new one of a class derived from expected (with the stored schema) or one read
    // before; null for a null tag and on failure.
    CObject* ReadObject(const CRuntimeClass* expected, Hold hold = Hold::shared);
    // The same for a reference that is the last field of the object being serialized: a new
    // object's data, which follows at once, is handled after that object's Serialize returns, so
    // a chain in which each object holds the next is walked in a loop, not one call deeper per
    // object. Outside any object's Serialize these are WriteObject and ReadObject. An owned
    // object read this way belongs to its owner from here on, even when its data then fails.
    void WriteLastObject(const CObject* object);
    CObject* ReadLastObject(const CRuntimeClass* expected, Hold hold = Hold::shared);

private:
    // An entry of the tag table: a class or an object, numbered from 1 in order of appearance.
    struct LoadedEntry {
        const CRuntimeClass* runtimeClass;
        CObject* object;
    };
    // An object a read created, and whether another object has taken it as its own.
    struct CreatedObject {
        CObject* object;
        bool owned;
    };

    template <class T>
    void WriteLittleEndian(T value);
    template <class T>
    T ReadLittleEndian();

    uint32_t ReadStringLength(bool& wide);
    void WriteClass(const CRuntimeClass* runtimeClass);
    const CRuntimeClass* ReadClass(const CRuntimeClass* expected, uint32_t& objectTag);
    const CRuntimeClass* ReadNewClass();
    void AddStoreEntry(const void* key);
    // Writes the tag of an object; true when it is new and its data must follow.
    bool WriteObjectTag(const CObject* object);
    // Reads the tag of an object; a new object comes back created but not yet read.
    CObject* ReadObjectTag(const CRuntimeClass* expected, Hold hold, bool& isNew);
    // Serializes the object, then every last object its data named, one after the other.
    void SerializeChain(CObject* object);

    CMemFile* m_file;
    Mode m_mode;
    bool m_failed = false;
    uint32_t m_storeCount = 1;
    uint32_t m_depth = 0;
    CObject* m_pendingLast = nullptr;
    std::unordered_map<const void*, uint32_t> m_storeMap;
    std::vector<LoadedEntry> m_loaded;
    std::vector<CreatedObject> m_created;
};
