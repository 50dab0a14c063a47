/*
 * Reads and writes bytes at one shared position, over an owned buffer or the caller's bytes. Read
 * goes through m_view, which Reserve points at the new buffer whenever it grows, while Write goes
 * through m_owned. A growth step of zero marks a fixed file, which Reserve refuses.
 */
#include "platform/classlib/mem_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

// At least 1, since a step of 0 would make the file fixed.
CMemFile::CMemFile(size_t growBytes) : m_growBytes(std::max<size_t>(growBytes, 1)) {}

CMemFile::CMemFile(const uint8_t* buffer, size_t size)
    : m_growBytes(0), m_view(buffer), m_length(size) {}

size_t CMemFile::Read(void* out, size_t count) {
    const size_t taken = std::min(count, GetRemaining());
    if (taken > 0) {
        std::memcpy(out, m_view + m_position, taken);
        m_position += taken;
    }
    return taken;
}

bool CMemFile::Write(const void* data, size_t count) {
    if (count == 0) {
        return true;
    }
    // Compared by subtraction so that position plus count cannot wrap around.
    if (count > SIZE_MAX - m_position || !Reserve(m_position + count)) {
        return false;
    }
    std::memcpy(m_owned.get() + m_position, data, count);
    m_position += count;
    m_length = std::max(m_length, m_position);
    return true;
}

// Grows in whole steps, and at least doubles, so that a long message is not copied once per step.
bool CMemFile::Reserve(size_t needed) {
    if (m_growBytes == 0) {
        return false;
    }
    if (needed <= m_capacity) {
        return true;
    }
    if (needed > SIZE_MAX - m_growBytes) {
        return false;
    }
    // With a step of 1024, 1025 bytes needed give 2048; from a capacity of 4096, 4097 needed give
    // 8192 by doubling.
    size_t capacity = (needed + m_growBytes - 1) / m_growBytes * m_growBytes;
    if (m_capacity <= SIZE_MAX / 2) {
        capacity = std::max(capacity, m_capacity * 2);
    }
    std::unique_ptr<uint8_t[]> grown(new (std::nothrow) uint8_t[capacity]);
    if (!grown) {
        return false;
    }
    if (m_length > 0) {
        std::memcpy(grown.get(), m_owned.get(), m_length);
    }
    m_owned = std::move(grown);
    m_view = m_owned.get();
    m_capacity = capacity;
    return true;
}

std::unique_ptr<uint8_t[]> CMemFile::Detach(size_t& length) {
    length = m_length;
    m_view = nullptr;
    m_capacity = 0;
    m_length = 0;
    m_position = 0;
    return std::move(m_owned);
}
