#include "foundation/ldr_bit_reader.h"

#include <cstring>

#include "platform/posix/file.h"

CLdrBitReader::CLdrBitReader(CFile* file)
    : m_file(file),
      m_buffer(std::make_unique<uint8_t[]>(kBufferSize)),
      m_refillPosition(file ? file->GetPosition() : 0) {}

CLdrBitReader::~CLdrBitReader() = default;

void CLdrBitReader::Refill() {
    const size_t got = m_file ? m_file->ReadAt(m_refillPosition, m_buffer.get(), kBufferSize) : 0;
    m_refillPosition += got;
    // A short read leaves zeros behind it, so a truncated stream decodes the same way every time.
    std::memset(m_buffer.get() + got, 0, kBufferSize - got);
    m_next = m_buffer.get();
    m_left = kBufferSize;
    m_validLeft = got;
}

uint8_t CLdrBitReader::ReadByte() {
    if (m_left == 0) {
        Refill();
    }
    --m_left;
    if (m_validLeft > 0) {
        --m_validLeft;
    } else {
        m_overrun = true;
    }
    return *m_next++;
}

uint32_t CLdrBitReader::ReadBits(int n) {
    uint32_t result = 0;
    int done = 0;
    while (done < n) {
        if (m_bitsLeft == 0) {
            m_current = ReadByte();
            m_bitsLeft = 8;
        }
        const int take = (n - done < m_bitsLeft) ? n - done : m_bitsLeft;
        const uint32_t mask = (1u << take) - 1u;
        result |= (static_cast<uint32_t>(m_current) & mask) << done;
        m_current = static_cast<uint8_t>(m_current >> take);
        m_bitsLeft -= take;
        done += take;
    }
    return result;
}
