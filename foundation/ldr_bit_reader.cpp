/*
 * Supplies the bit cursor from a file through one buffer. The constructor leaves next equal to
 * end, so a decoder's first NeedsRefill test is true and leads to the first read.
 */
#include "foundation/ldr_bit_reader.h"

#include "platform/posix/file.h"

namespace {

// Refill must be called with fewer than 8 unread bytes, the limit NeedsRefill tests, or the tail
// and a full read would not fit.
constexpr size_t kTail = 8;

}  // namespace

CLdrBitReader::CLdrBitReader(CFile* file)
    : m_file(file),
      m_buffer(std::make_unique<uint8_t[]>(kTail + kBufferSize)),
      m_refillPosition(file ? file->GetPosition() : 0) {
    m_cursor.next = m_buffer.get();
    m_cursor.end = m_buffer.get();
    m_cursor.buffer = m_buffer.get();
}

CLdrBitReader::~CLdrBitReader() = default;

CLdrBitReader::Cursor CLdrBitReader::Refill(Cursor cursor) {
    uint8_t* buffer = m_buffer.get();
    const auto tail = static_cast<size_t>(cursor.end - cursor.next);
    const auto consumed = static_cast<int64_t>(cursor.next - cursor.buffer);
    std::memmove(buffer, cursor.next, tail);
    const size_t got = m_file ? m_file->ReadAt(m_refillPosition, buffer + tail, kBufferSize) : 0;
    m_refillPosition += got;
    std::memset(buffer + tail + got, 0, kBufferSize - got);
    // The count starts at the buffer's first byte, so it shrinks by the bytes dropped. The first
    // short read fixes it: a tail of 5 and 100 bytes read give 840 bits.
    if (cursor.fileBits != INT64_MAX) {
        cursor.fileBits -= consumed * 8;
    } else if (got < kBufferSize) {
        cursor.fileBits = static_cast<int64_t>(tail + got) * 8;
    }
    cursor.buffer = buffer;
    cursor.next = buffer;
    cursor.end = buffer + tail + kBufferSize;
    return cursor;
}
