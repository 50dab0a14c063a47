/*
 * Declares a growing text buffer that owns its array; copying is turned off, so two objects never
 * delete the same array.
 */
#pragma once

#include <cstdint>

class CTextBufferBase {
public:
    virtual ~CTextBufferBase() = default;
};

// Append-only text in blocks of 32 characters; capacity is 32 x blocks + 1 bytes.
class CTextBuffer : public CTextBufferBase {
public:
    static constexpr uint32_t kBlockSize = 32;

    CTextBuffer();
    explicit CTextBuffer(const char* text);
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;
    ~CTextBuffer() override;

    // The pointer holds until an Append that has to grow the array.
    const char* GetText() const { return m_text; }
    uint32_t GetBlockCount() const { return m_blocks; }
    // The extra byte is for the terminating NUL.
    uint32_t GetCapacity() const { return kBlockSize * m_blocks + 1; }

    void Append(const char* text);
    CTextBuffer& operator+=(const char* text) {
        Append(text);
        return *this;
    }

private:
    uint32_t m_blocks = 1;
    char* m_text;
};
