#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

class CFile;

// Reads a file as a stream of bits, least significant bit of each byte first, 64 bits at a time.
// Every refill reads at the reader's own file offset, so several readers can share one open file.
// A decoder copies the cursor into a local, works on it and stores it back, so its hot loop keeps
// the bits in registers and touches the file only when the buffer runs low.
class CLdrBitReader {
public:
    static constexpr size_t kBufferSize = 32768;

    // The reading position within the buffer the reader filled.
    struct Cursor {
        uint64_t bits = 0;
        // Valid bits in bits, from bit 0.
        unsigned count = 0;
        const uint8_t* next = nullptr;
        const uint8_t* end = nullptr;
        const uint8_t* buffer = nullptr;
        // Stream bits from the buffer's first byte up to the end of the file; beyond them the
        // stream is overrun. Unbounded until a read comes back short.
        int64_t fileBits = INT64_MAX;

        bool NeedsRefill() const { return end - next < 8; }
        // Tops the bits up to at least 56; needs 8 bytes in the buffer (see NeedsRefill).
        void Fill() {
            uint64_t word;
            std::memcpy(&word, next, sizeof word);
            bits |= LittleEndian(word) << count;
            next += (63 - count) >> 3;
            count |= 56;
        }
        // n (at most 32) bits, the first one as bit 0 of the value; at most count of them.
        uint32_t Take(unsigned n) {
            const auto value = static_cast<uint32_t>(bits & ((uint64_t{1} << n) - 1));
            bits >>= n;
            count -= n;
            return value;
        }
        // True once a bit beyond the end of the file was taken: the stream was truncated.
        bool Overrun() const {
            return (next - buffer) * 8 - static_cast<int64_t>(count) > fileBits;
        }

    private:
        static uint64_t LittleEndian(uint64_t word) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            return word;
#else
            return __builtin_bswap64(word);
#endif
        }
    };

    // Starts at the file's current position; the file is not owned.
    explicit CLdrBitReader(CFile* file);
    ~CLdrBitReader();
    CLdrBitReader(const CLdrBitReader&) = delete;
    CLdrBitReader& operator=(const CLdrBitReader&) = delete;

    const Cursor& Load() const {
        return m_cursor;
    }
    void Store(const Cursor& cursor) {
        m_cursor = cursor;
    }
    // Moves the unread bytes to the front of the buffer and reads the file behind them. Past the
    // end of the file the bytes are 0, so a truncated stream decodes the same way every time.
    Cursor Refill(Cursor cursor);

    bool HasOverrun() const {
        return m_cursor.Overrun();
    }

private:
    CFile* m_file;
    // Room for the unread tail (under 8 bytes) in front of a full read.
    std::unique_ptr<uint8_t[]> m_buffer;
    uint64_t m_refillPosition;
    Cursor m_cursor;
};
