#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

class CFile;

// Reads a file as a stream of bits, least significant bit of each byte first. Every refill reads
// at the reader's own file offset, so several readers can share one open file.
class CLdrBitReader {
public:
    static constexpr size_t kBufferSize = 1024;

    // Starts at the file's current position; the file is not owned.
    explicit CLdrBitReader(CFile* file);
    virtual ~CLdrBitReader();
    CLdrBitReader(const CLdrBitReader&) = delete;
    CLdrBitReader& operator=(const CLdrBitReader&) = delete;

    // Past the end of the file the bytes are 0 and the stream counts as overrun.
    virtual uint8_t ReadByte();
    // n (at most 32) bits, the first one as bit 0 of the value.
    virtual uint32_t ReadBits(int n);

    // True once a byte beyond the end of the file was taken: the stream was truncated.
    bool HasOverrun() const { return m_overrun; }

private:
    void Refill();

    CFile* m_file;
    std::unique_ptr<uint8_t[]> m_buffer;
    const uint8_t* m_next = nullptr;
    size_t m_left = 0;
    // Bytes of the buffer's remainder that really came from the file.
    size_t m_validLeft = 0;
    int m_bitsLeft = 0;
    uint8_t m_current = 0;
    uint64_t m_refillPosition;
    bool m_overrun = false;
};
