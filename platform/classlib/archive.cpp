/*
 * Stores and loads primitives, strings and graphs of objects over a memory file. An object starts
 * with a tag, and classes and objects share one numbering in order of appearance, so reader and
 * writer must meet them in the same order for back references to resolve. The data of a new object
 * goes through SerializeChain, whose Serialize calls may come back in for nested objects. The
 * failed flag is never cleared: it turns later reads and writes into failures and makes the
 * destructor free what was loaded.
 */
#include "platform/classlib/archive.h"

#include <cstring>

#include "platform/classlib/mem_file.h"
#include "platform/classlib/runtime_class.h"
#include "platform/classlib/text_encoding.h"

namespace {

constexpr uint8_t kLongStringByte = 0xFF;
constexpr uint16_t kWideStringMarker = 0xFFFE;
constexpr uint16_t kHugeStringWord = 0xFFFF;

// In a 16-bit tag the top bit marks a class and the rest is its number. 0x7FFF announces a 32-bit
// tag built the same way, so short numbers end at 0x7FFE.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
constexpr uint16_t kClassTag = 0x8000;
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000;
// Class names of the class library's archives are short; a longer one is damage.
constexpr uint16_t kMaxClassNameLength = 64;
// Objects nest when one object's data holds the next; a damaged file must not exhaust the stack.
constexpr uint32_t kMaxObjectDepth = 1024;

// One UTF-16 code unit sequence to the game's 8-bit code page; what has no byte becomes '?'.
CString WideToNarrow(const std::vector<uint16_t>& units) {
    CString text;
    text.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t codePoint = units[i];
        // A surrogate pair is one character, so it gives one '?' and both units are consumed; a
        // lone surrogate goes through the ordinary conversion below.
        const bool pair = codePoint >= 0xD800 && codePoint < 0xDC00 && i + 1 < units.size() &&
                          units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000;
        if (pair) {
            ++i;
            text += '?';
            continue;
        }
        const unsigned char byte = platform::CodePointToCp1252(codePoint);
        // A zero byte from the conversion means there is no match, except when the unit itself is
        // zero.
        text += (byte != 0 || codePoint == 0) ? static_cast<char>(byte) : '?';
    }
    return text;
}

}  // namespace

CArchive::CArchive(CMemFile* file, Mode mode) : m_file(file), m_mode(mode) {}

CArchive::~CArchive() {
    if (!m_failed) {
        return;
    }
    // Owned objects are skipped because their owner deletes them; deleting them here as well would
    // free them twice.
    for (const CreatedObject& created : m_created) {
        if (!created.owned) {
            delete created.object;
        }
    }
}

size_t CArchive::GetRemaining() const {
    return IsLoading() ? m_file->GetRemaining() : 0;
}

void CArchive::Write(const void* data, size_t count) {
    if (m_failed || !IsStoring() || !m_file->Write(data, count)) {
        m_failed = true;
    }
}

bool CArchive::Read(void* out, size_t count) {
    // A read is all or nothing: when too little is left, the file position stays where it was.
    if (m_failed || !IsLoading() || m_file->GetRemaining() < count) {
        m_failed = true;
        std::memset(out, 0, count);
        return false;
    }
    m_file->Read(out, count);
    return true;
}

template <class T>
void CArchive::WriteLittleEndian(T value) {
    uint8_t bytes[sizeof(T)];
    for (size_t i = 0; i < sizeof(T); ++i) {
        // Shifting makes the byte order independent of the host: 0x1234 is written as 34 12.
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    Write(bytes, sizeof(T));
}

template <class T>
T CArchive::ReadLittleEndian() {
    uint8_t bytes[sizeof(T)];
    Read(bytes, sizeof(T));
    T value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    }
    return value;
}

CArchive& CArchive::operator<<(uint8_t value) {
    WriteLittleEndian(value);
    return *this;
}

CArchive& CArchive::operator<<(uint16_t value) {
    WriteLittleEndian(value);
    return *this;
}

CArchive& CArchive::operator<<(int16_t value) {
    WriteLittleEndian(static_cast<uint16_t>(value));
    return *this;
}

CArchive& CArchive::operator<<(uint32_t value) {
    WriteLittleEndian(value);
    return *this;
}

CArchive& CArchive::operator<<(int32_t value) {
    WriteLittleEndian(static_cast<uint32_t>(value));
    return *this;
}

CArchive& CArchive::operator<<(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteLittleEndian(bits);
    return *this;
}

CArchive& CArchive::operator<<(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    WriteLittleEndian(bits);
    return *this;
}

CArchive& CArchive::operator<<(const CString& text) {
    const size_t length = text.size();
    // A length of 254 fits in one byte, while 255 is written as FF FF 00. From 65534 on the 32-bit
    // form is needed, because 0xFFFE as a word would be read as the wide marker.
    if (length < kLongStringByte) {
        *this << static_cast<uint8_t>(length);
    } else if (length < kWideStringMarker) {
        *this << kLongStringByte << static_cast<uint16_t>(length);
    } else if (length <= UINT32_MAX) {
        *this << kLongStringByte << kHugeStringWord << static_cast<uint32_t>(length);
    } else {
        m_failed = true;
        return *this;
    }
    Write(text.data(), length);
    return *this;
}

CArchive& CArchive::operator>>(uint8_t& value) {
    value = ReadLittleEndian<uint8_t>();
    return *this;
}

CArchive& CArchive::operator>>(uint16_t& value) {
    value = ReadLittleEndian<uint16_t>();
    return *this;
}

CArchive& CArchive::operator>>(int16_t& value) {
    value = static_cast<int16_t>(ReadLittleEndian<uint16_t>());
    return *this;
}

CArchive& CArchive::operator>>(uint32_t& value) {
    value = ReadLittleEndian<uint32_t>();
    return *this;
}

CArchive& CArchive::operator>>(int32_t& value) {
    value = static_cast<int32_t>(ReadLittleEndian<uint32_t>());
    return *this;
}

CArchive& CArchive::operator>>(float& value) {
    const uint32_t bits = ReadLittleEndian<uint32_t>();
    std::memcpy(&value, &bits, sizeof(value));
    return *this;
}

CArchive& CArchive::operator>>(double& value) {
    const uint64_t bits = ReadLittleEndian<uint64_t>();
    std::memcpy(&value, &bits, sizeof(value));
    return *this;
}

// The length prefix; the 16-bit marker may come once, in front of a prefix counting 16-bit
// characters. A second marker is refused rather than taken for a length.
uint32_t CArchive::ReadStringLength(bool& wide) {
    wide = false;
    // Damaged data cannot keep this loop running: a failed read gives 0, which is returned as a
    // short length.
    for (;;) {
        const uint8_t shortLength = ReadLittleEndian<uint8_t>();
        if (shortLength < kLongStringByte) {
            return shortLength;
        }
        const uint16_t word = ReadLittleEndian<uint16_t>();
        if (word == kWideStringMarker) {
            if (wide) {
                m_failed = true;
                return 0;
            }
            wide = true;
            // The next round reads a fresh prefix, so the bytes FF FE FF 03 mean three 16-bit
            // characters.
            continue;
        }
        if (word < kHugeStringWord) {
            return word;
        }
        return ReadLittleEndian<uint32_t>();
    }
}

CArchive& CArchive::operator>>(CString& text) {
    text.clear();
    bool wide = false;
    const uint32_t length = ReadStringLength(wide);
    // Computed in 64 bits, since a wide length of 0x80000000 would double to 0 in 32 bits and pass
    // the check.
    const uint64_t bytes = static_cast<uint64_t>(length) * (wide ? 2 : 1);
    // The length is checked against what is left before anything is allocated for it.
    if (m_failed || bytes > GetRemaining()) {
        m_failed = true;
        return *this;
    }
    if (!wide) {
        text.resize(length);
        Read(text.data(), length);
        return *this;
    }
    std::vector<uint16_t> units(length);
    for (uint16_t& unit : units) {
        unit = ReadLittleEndian<uint16_t>();
    }
    text = WideToNarrow(units);
    return *this;
}

void CArchive::AddStoreEntry(const void* key) {
    // Numbers start at 1 because 0 is the null tag. The key is an address, so a stored object must
    // stay alive until storing ends; another object at the same address would be written as a back
    // reference.
    m_storeMap.emplace(key, m_storeCount++);
}

void CArchive::WriteClass(const CRuntimeClass* runtimeClass) {
    const auto found = m_storeMap.find(runtimeClass);
    if (found != m_storeMap.end()) {
        // Number 3 is written as 0x8003. Number 0x7FFF must take the long form, as with the class
        // bit it would equal the new-class tag.
        if (found->second < kBigObjectTag) {
            *this << static_cast<uint16_t>(kClassTag | found->second);
        } else {
            *this << kBigObjectTag << (kBigClassTag | found->second);
        }
        return;
    }
    const CString name = runtimeClass->m_lpszClassName;
    *this << kNewClassTag << static_cast<uint16_t>(runtimeClass->m_wSchema)
          << static_cast<uint16_t>(name.size());
    Write(name.data(), name.size());
    AddStoreEntry(runtimeClass);
}

bool CArchive::WriteObjectTag(const CObject* object) {
    if (!object) {
        *this << kNullTag;
        return false;
    }
    const auto found = m_storeMap.find(object);
    if (found != m_storeMap.end()) {
        if (found->second < kBigObjectTag) {
            *this << static_cast<uint16_t>(found->second);
        } else {
            *this << kBigObjectTag << found->second;
        }
        return false;
    }
    // The class takes its number before the object: the first object stored gets 2 after its class
    // 1, and a second of that class is tagged 0x8001 and gets 3. The object is entered before its
    // data is written, so data that points back to it becomes a back reference instead of endless
    // recursion.
    WriteClass(object->GetRuntimeClass());
    AddStoreEntry(object);
    return true;
}

void CArchive::WriteObject(const CObject* object) {
    if (WriteObjectTag(object)) {
        // Serialize is not const in the class library: writing may only read the object.
        SerializeChain(const_cast<CObject*>(object));
    }
}

void CArchive::WriteLastObject(const CObject* object) {
    if (m_depth == 0) {
        WriteObject(object);
        return;
    }
    if (WriteObjectTag(object)) {
        // Only the tag is written now; SerializeChain writes the data once the current Serialize
        // returns. Anything the caller wrote after this would land between tag and data.
        m_pendingLast = const_cast<CObject*>(object);
    }
}

const CRuntimeClass* CArchive::ReadNewClass() {
    uint16_t schema = 0;
    uint16_t nameLength = 0;
    *this >> schema >> nameLength;
    if (m_failed || nameLength > kMaxClassNameLength || nameLength > GetRemaining()) {
        m_failed = true;
        return nullptr;
    }
    CString name(nameLength, '\0');
    Read(name.data(), nameLength);
    const CRuntimeClass* runtimeClass = CRuntimeClass::FromName(name);
    if (!runtimeClass || runtimeClass->m_wSchema != schema) {
        m_failed = true;
        return nullptr;
    }
    // Takes the same number that WriteClass gave the class, which keeps later references in step.
    m_loaded.push_back({runtimeClass, nullptr});
    return runtimeClass;
}

// The class of the next object, or null with objectTag set when the tag names no class (the null
// tag or a back reference to an object).
const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* expected, uint32_t& objectTag) {
    const uint16_t tag = ReadLittleEndian<uint16_t>();
    if (tag == kBigObjectTag) {
        objectTag = ReadLittleEndian<uint32_t>();
    } else {
        // Brings the short form to the layout of the long one: 0x8003 becomes 0x80000003 and
        // 0x0003 stays 3.
        objectTag = (static_cast<uint32_t>(tag & kClassTag) << 16) | (tag & ~kClassTag);
    }
    if (m_failed || !(objectTag & kBigClassTag)) {
        return nullptr;
    }
    const CRuntimeClass* runtimeClass = nullptr;
    if (tag == kNewClassTag) {
        runtimeClass = ReadNewClass();
    } else {
        const uint32_t index = objectTag & ~kBigClassTag;
        // An index outside the table leaves the class null, which fails the archive below.
        if (index >= 1 && index <= m_loaded.size()) {
            runtimeClass = m_loaded[index - 1].runtimeClass;
        }
    }
    if (!runtimeClass || (expected && !runtimeClass->IsDerivedFrom(expected))) {
        m_failed = true;
        return nullptr;
    }
    return runtimeClass;
}

CObject* CArchive::ReadObjectTag(const CRuntimeClass* expected, Hold hold, bool& isNew) {
    isNew = false;
    uint32_t objectTag = 0;
    const CRuntimeClass* runtimeClass = ReadClass(expected, objectTag);
    if (m_failed) {
        return nullptr;
    }
    if (!runtimeClass) {
        if (objectTag == kNullTag) {
            return nullptr;
        }
        // Number n is at position n - 1. An entry that holds a class has a null object, so a
        // reference to it is refused.
        CObject* object = objectTag <= m_loaded.size() ? m_loaded[objectTag - 1].object : nullptr;
        if (!object || (expected && !object->IsKindOf(expected)) || hold != Hold::shared) {
            m_failed = true;
            return nullptr;
        }
        return object;
    }
    CObject* object = runtimeClass->CreateObject();
    if (!object) {
        m_failed = true;
        return nullptr;
    }
    // Both entries are made before the object's data is read: the first lets the destructor free
    // it if that data fails, the second lets the data refer back to it.
    m_created.push_back({object, false});
    m_loaded.push_back({nullptr, object});
    isNew = true;
    return object;
}

void CArchive::SerializeChain(CObject* object) {
    // Depth counts nested calls only: a list of 5000 objects linked through their last field stays
    // at one level, while objects read in mid-Serialize each add one.
    if (m_depth >= kMaxObjectDepth) {
        m_failed = true;
        return;
    }
    ++m_depth;
    for (CObject* next = object; next && !m_failed;) {
        // Cleared before each call, so an object that names no last object ends the loop instead
        // of repeating the previous one.
        m_pendingLast = nullptr;
        next->Serialize(*this);
        next = m_pendingLast;
    }
    // An enclosing Serialize must not inherit a leftover object from this chain as its own last
    // one.
    m_pendingLast = nullptr;
    --m_depth;
}

CObject* CArchive::ReadObject(const CRuntimeClass* expected, Hold hold) {
    bool isNew = false;
    // The position the new object's record will get; nested reads append more records, so it would
    // no longer be the last one afterwards.
    const size_t created = m_created.size();
    CObject* object = ReadObjectTag(expected, hold, isNew);
    if (isNew) {
        SerializeChain(object);
    }
    if (m_failed) {
        return nullptr;
    }
    // Marked only after the data was read whole. On failure the caller gets null and cannot free
    // the object, so it stays with the archive.
    if (isNew && hold == Hold::owned) {
        m_created[created].owned = true;
    }
    return object;
}

CObject* CArchive::ReadLastObject(const CRuntimeClass* expected, Hold hold) {
    if (m_depth == 0) {
        return ReadObject(expected, hold);
    }
    bool isNew = false;
    CObject* object = ReadObjectTag(expected, hold, isNew);
    if (m_failed) {
        return nullptr;
    }
    if (isNew) {
        m_pendingLast = object;
        // Marked at once, unlike in ReadObject, because the caller receives the pointer before the
        // data is read and frees the object even if that data fails. No nested read has happened
        // yet, so the last record is this object's.
        m_created.back().owned = hold == Hold::owned;
    }
    return object;
}
