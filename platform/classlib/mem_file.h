#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// The class library's memory file: either a growing buffer the file owns (for writing) or a
// fixed view of someone else's bytes (for reading). Reads never run past the end.
class CMemFile {
public:
    explicit CMemFile(size_t growBytes = 1024);
    // A fixed file over the caller's bytes, which must outlive it.
    CMemFile(const uint8_t* buffer, size_t size);
    CMemFile(const CMemFile&) = delete;
    CMemFile& operator=(const CMemFile&) = delete;

    size_t GetLength() const { return m_length; }
    size_t GetPosition() const { return m_position; }
    size_t GetRemaining() const { return m_length - m_position; }

    // Copies up to count bytes from the position; returns how many were copied.
    size_t Read(void* out, size_t count);
    // False when the file is fixed or memory runs out; nothing is written then.
    bool Write(const void* data, size_t count);

    // Hands the buffer to the caller and leaves the file empty; length receives the byte count.
    std::unique_ptr<uint8_t[]> Detach(size_t& length);

private:
    bool Reserve(size_t needed);

    size_t m_growBytes;
    std::unique_ptr<uint8_t[]> m_owned;
    const uint8_t* m_view = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;
    size_t m_position = 0;
};
